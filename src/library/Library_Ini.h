// An INI file in memory: "[section]" lines, "key=value" lines and everything else (comments, blank
// lines, lines without "="), kept line by line so a rewrite changes only what the game changed.
// Section and key names are compared without regard to letter case; the first of two equal names wins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CIniFile {
  public:
    void Parse(std::string_view text);
    std::string Text() const;

    // The value with blanks around it and one pair of enclosing quotes taken away.
    bool Get(std::string_view section, std::string_view key, std::string& value) const;
    bool KeyExists(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    // Each returns true when the contents changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string raw;
        Kind kind = Kind::Other;
        std::string name;  // section or key name
        std::string value; // a key's value as read
    };
    static Line Make(std::string raw);
    // Index of the section's header line, or -1.
    long FindSection(std::string_view section) const;
    // One past the last line of the section that starts at header.
    size_t SectionEnd(size_t header) const;
    long FindKey(std::string_view section, std::string_view key) const;

    std::vector<Line> m_lines;
    std::string m_lineEnd = "\r\n";
    bool m_bom = false;
    bool m_finalLineEnd = true;
};
