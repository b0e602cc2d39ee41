// Phase 1 of the compiler: the text becomes a list of tokens with their positions.
#include "script/Code_Class.h"
#include "script/Script_Texts.h"

#include <cstring>

namespace {

// Pairs a spelling with the token code it produces; both the keyword table and the two-character
// operator table use it.
struct RKeyword {
    const char* word;
    int32_t symbol;
};

// Matched only against complete identifiers and case-sensitively, so "If" or "ends" stay
// identifiers. Word operators share codes with their symbols: "and" and "&&" both give kOpAnd.
const RKeyword kKeywords[] = {
    {"begin", kTokBegin},
    {"end", kTokEndBlock},
    {"if", kTokIf},
    {"then", kTokThen},
    {"else", kTokElse},
    {"while", kTokWhile},
    {"do", kTokDo},
    {"for", kTokFor},
    {"with", kTokWith},
    {"until", kTokUntil},
    {"repeat", kTokRepeat},
    {"exit", kTokExit},
    {"return", kTokReturn},
    {"break", kTokBreak},
    {"continue", kTokContinue},
    {"switch", kTokSwitch},
    {"case", kTokCase},
    {"default", kTokDefault},
    {"and", kOpAnd},
    {"or", kOpOr},
    {"not", kOpNot},
    {"div", kOpIntDiv},
    {"mod", kOpMod},
    {"xor", kOpXor},
    {"var", kTokVar},
    {"globalvar", kTokGlobalVar},
};

// Tried before SingleChar, so "<=" becomes one token rather than "<" then "=". Both "<>" and "!="
// give kOpNotEqual.
const RKeyword kTwoChar[] = {
    {":=", kTokAssign},    {"+=", kTokAddAssign}, {"-=", kTokSubAssign}, {"*=", kTokMulAssign},
    {"/=", kTokDivAssign}, {"&&", kOpAnd},        {"||", kOpOr},         {"<=", kOpLessEqual},
    {"==", kOpEqual},      {"!=", kOpNotEqual},   {"<>", kOpNotEqual},   {">=", kOpGreaterEqual},
    {"|=", kTokOrAssign},  {"&=", kTokAndAssign}, {"^=", kTokXorAssign}, {"<<", kOpShl},
    {">>", kOpShr},        {"^^", kOpXor},
};

// A lone '=' becomes kTokAssign, which the parser reads as equality inside an expression. Braces
// give the same codes as begin and end.
int32_t SingleChar(char c) {
    switch (c) {
    case '!':
        return kOpNot;
    case '&':
        return kOpBitAnd;
    case '(':
        return kTokOpen;
    case ')':
        return kTokClose;
    case '*':
        return kOpMul;
    case '+':
        return kOpAdd;
    case ',':
        return kTokComma;
    case '-':
        return kOpSub;
    case '.':
        return kTokDot;
    case '/':
        return kOpDiv;
    case ':':
        return kTokColon;
    case ';':
        return kTokSemicolon;
    case '<':
        return kOpLess;
    case '=':
        return kTokAssign;
    case '>':
        return kOpGreater;
    case '[':
        return kTokOpenBracket;
    case ']':
        return kTokCloseBracket;
    case '^':
        return kOpBitXor;
    case '{':
        return kTokBegin;
    case '|':
        return kOpBitOr;
    case '}':
        return kTokEndBlock;
    case '~':
        return kOpBitNot;
    default:
        return kTokUnknown;
    }
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// Scans left to right and emits each token with its 1-based start position, and the list always
// ends with kTokEnd. The first character that starts no token records an error at its position and
// makes the function return false.
bool Code_Phase1(const CCode& code, std::vector<RToken1>& out) {
    // The spaces let every look-ahead below read past the last real character.
    const std::string text = code.i_str + "   ";
    const size_t n = text.size();
    size_t i = 0;
    out.clear();
    auto emit = [&](int32_t symbol, size_t start, size_t end) {
        out.push_back(RToken1{symbol, text.substr(start, end - start), int32_t(start + 1)});
    };
    for (;;) {
        while (i < n && static_cast<unsigned char>(text[i]) <= 32) ++i;
        if (i >= n) {
            out.push_back(RToken1{kTokEnd, "", int32_t(n)});
            return true;
        }
        char c = text[i];
        if (c == '/' && text[i + 1] == '/') {
            while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && text[i + 1] == '*') {
            size_t close = text.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = close == std::string::npos ? n : close + 2;
            continue;
        }
        size_t start = i;
        if (IsLetter(c)) {
            while (i < n && (IsLetter(text[i]) || IsDigit(text[i]))) ++i;
            std::string word = text.substr(start, i - start);
            int32_t symbol = kTokIdent;
            // Keyword spellings are distinct, so at most one matches; if none does, the word stays
            // kTokIdent.
            for (const RKeyword& k : kKeywords)
                if (word == k.word) symbol = k.symbol;
            out.push_back(RToken1{symbol, std::move(word), int32_t(start + 1)});
            continue;
        }
        if (c == '$') {
            // The '$' is kept in the token text for the next phase, and a lone '$' makes a token
            // with no digits.
            ++i;
            while (i < n && IsHex(text[i])) ++i;
            emit(kTokNumber, start, i);
            continue;
        }
        // Points are taken as freely as digits, so "1.2.3" is one token. A leading point needs a
        // digit after it: ".5" is a number, while the point in "a.b" is not.
        if (IsDigit(c) || (c == '.' && IsDigit(text[i + 1]))) {
            while (i < n && (IsDigit(text[i]) || text[i] == '.')) ++i;
            emit(kTokNumber, start, i);
            continue;
        }
        if (c == '"' || c == '\'') {
            // The search runs on the unpadded text, so an unterminated string ends at the real end
            // without the padding. There are no escapes, and only the opening quote character
            // closes the string, so "it's" in double quotes is one string.
            size_t close = code.i_str.find(c, i + 1);
            if (close == std::string::npos) close = code.i_str.size();
            out.push_back(RToken1{kTokString, code.i_str.substr(i + 1, close - i - 1), int32_t(start + 1)});
            // This can be one past the real end, which still lies inside the padded text.
            i = close + 1;
            continue;
        }
        int32_t symbol = kTokUnknown;
        for (const RKeyword& k : kTwoChar)
            if (c == k.word[0] && text[i + 1] == k.word[1]) {
                symbol = k.symbol;
                i += 2;
                break;
            }
        if (symbol == kTokUnknown) {
            symbol = SingleChar(c);
            ++i;
        }
        // Neither table knows the character, so compilation stops here.
        if (symbol == kTokUnknown) {
            Code_RecordError(code, int32_t(start + 1), ScriptText::UnexpectedSymbol);
            return false;
        }
        emit(symbol, start, i);
    }
}
