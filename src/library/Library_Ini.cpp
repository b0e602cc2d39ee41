/*
 * Keeps an INI file as a list of parsed lines, each with its raw text. Make classifies a raw line
 * once; lookups find a section by its header index and scan up to the next header. Set builds new
 * lines through Make, so a written line parses exactly as a read one would. Text joins the raw
 * lines again, restoring the leading mark, the file's line end and whether the last line ended.
 */
#include "library/Library_Ini.h"

#include <cctype>

namespace {

// The three-byte mark that Parse removes from the front of the text and Text puts back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Compares byte by byte through tolower; the cast to unsigned char keeps bytes above 127 within
// tolower's allowed input.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A value goes into quotes when reading it back would otherwise lose its blanks or its quotes.
std::string ValueForm(std::string_view value) {
    std::string v;
    for (char c : value) v += (c == '\r' || c == '\n') ? ' ' : c;
    bool edges = !v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t');
    bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return edges || quoted ? "\"" + v + "\"" : v;
}

// Trimmed, with line breaks turned to spaces, so the name cannot break the line or pick up blanks.
std::string NameForm(std::string_view name) {
    std::string n;
    for (char c : Trim(name)) n += (c == '\r' || c == '\n') ? ' ' : c;
    return n;
}

} // namespace

// A line whose first non-blank character is "[" is a header, and its name runs up to "]" or to the
// line end when there is none. ";" marks a comment, and a line without "=" stays Other. For
// example, "  Volume = \" 5 \" " gives the name "Volume" and the value " 5 ".
CIniFile::Line CIniFile::Make(std::string raw) {
    Line l;
    l.raw = std::move(raw);
    std::string_view t = Trim(l.raw);
    if (!t.empty() && t.front() == '[') {
        t.remove_prefix(1);
        size_t close = t.find(']');
        l.kind = Kind::Section;
        l.name = std::string(Trim(t.substr(0, close)));
    } else if (!t.empty() && t.front() != ';') {
        size_t eq = t.find('=');
        if (eq != std::string_view::npos) {
            l.kind = Kind::Key;
            l.name = std::string(Trim(t.substr(0, eq)));
            std::string_view v = Trim(t.substr(eq + 1));
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            l.value = std::string(v);
        }
    }
    return l;
}

void CIniFile::Parse(std::string_view text) {
    m_lines.clear();
    // Only a mark at the very start counts.
    m_bom = text.substr(0, kBom.size()) == kBom;
    if (m_bom) text.remove_prefix(kBom.size());
    size_t lf = text.find('\n');
    // New lines end as the file's first line does; a new file gets "\r\n", as games expect.
    m_lineEnd = lf == std::string_view::npos || (lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
    // Empty text counts as ending with a line end, so the first line added to it is ended too.
    m_finalLineEnd = text.empty() || text.back() == '\n';
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        size_t end = j == std::string_view::npos ? text.size() : j;
        std::string_view raw = text.substr(i, end - i);
        while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        m_lines.push_back(Make(std::string(raw)));
        // Text ending in "\n" adds no empty line, because the loop stops once i reaches the size.
        i = end + 1;
    }
}

std::string CIniFile::Text() const {
    std::string out;
    if (m_bom) out += kBom;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        // Every line but the last gets the line end; the last gets it only when the parsed text
        // ended with one or a Set required it.
        if (i + 1 < m_lines.size() || m_finalLineEnd) out += m_lineEnd;
    }
    return out;
}

long CIniFile::FindSection(std::string_view section) const {
    std::string_view s = Trim(section);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && SameName(m_lines[i].name, s)) return long(i);
    return -1;
}

size_t CIniFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section) ++i;
    return i;
}

long CIniFile::FindKey(std::string_view section, std::string_view key) const {
    long h = FindSection(section);
    if (h < 0) return -1;
    std::string_view k = Trim(key);
    for (size_t i = size_t(h) + 1, end = SectionEnd(size_t(h)); i < end; ++i)
        if (m_lines[i].kind == Kind::Key && SameName(m_lines[i].name, k)) return long(i);
    return -1;
}

bool CIniFile::Get(std::string_view section, std::string_view key, std::string& value) const {
    long i = FindKey(section, key);
    if (i < 0) return false;
    value = m_lines[size_t(i)].value;
    return true;
}

bool CIniFile::KeyExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) >= 0;
}

bool CIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) >= 0;
}

bool CIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    long i = FindKey(section, key);
    if (i >= 0) {
        Line& l = m_lines[size_t(i)];
        // The stored name is reused, so its letter case stays. Comparing values as parsed means a
        // new value that parses the same leaves the original line untouched and returns false.
        Line fresh = Make(l.name + "=" + ValueForm(value));
        if (fresh.value == l.value) return false; // the same value, however it was written

        // A changed line is rebuilt in full, so spacing around "=" in the old raw text is lost.
        l = std::move(fresh);
        return true;
    }
    Line line = Make(NameForm(key) + "=" + ValueForm(value));
    long h = FindSection(section);
    if (h < 0) {
        // A blank line is added first unless the file is empty or already ends in a blank line.
        if (!m_lines.empty() && !Trim(m_lines.back().raw).empty()) m_lines.push_back(Make(""));
        std::string header(1, '[');
        header.append(NameForm(section)).push_back(']');
        m_lines.push_back(Make(header));
        m_lines.push_back(std::move(line));
        // The new section sits at the end, and the flag makes its key line end with a line end.
        m_finalLineEnd = true;
        return true;
    }
    // After the section's last line that is not blank, so blank lines keep separating sections.
    size_t at = size_t(h) + 1;
    for (size_t k = at, end = SectionEnd(size_t(h)); k < end; ++k)
        if (!Trim(m_lines[k].raw).empty()) at = k + 1;
    // A key appended as the file's last line gets a line end after it.
    if (at == m_lines.size()) m_finalLineEnd = true;
    m_lines.insert(m_lines.begin() + long(at), std::move(line));
    return true;
}

bool CIniFile::DeleteKey(std::string_view section, std::string_view key) {
    long i = FindKey(section, key);
    if (i < 0) return false;
    // Only the first of two equal keys goes, so a duplicate further on then becomes the one found.
    m_lines.erase(m_lines.begin() + i);
    return true;
}

bool CIniFile::DeleteSection(std::string_view section) {
    long h = FindSection(section);
    if (h < 0) return false;
    // Removes the header and every line up to the next header, comments and blank lines included;
    // only the first matching section is removed.
    m_lines.erase(m_lines.begin() + h, m_lines.begin() + long(SectionEnd(size_t(h))));
    return true;
}
