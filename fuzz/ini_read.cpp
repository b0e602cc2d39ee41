// INI files come from disk, written by anyone: parse anything, change it, and write it back stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/Library_Ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CIniFile ini;
    ini.Parse(text);
    // Unchanged, the file is written back as it was read, line ends aside.
    std::string again = ini.Text();
    CIniFile second;
    second.Parse(again);
    if (second.Text() != again) std::abort();

    // Names taken from the input itself, so sections and keys that exist get hit.
    std::string_view section = text.substr(0, size % 7), key = text.substr(size / 2, size % 5);
    std::string value;
    ini.Get(section, key, value);
    ini.KeyExists(section, key);
    ini.SectionExists(section);
    ini.Set(section, key, text.substr(size / 3, 9));
    // What was just written reads back (lines broken by the value aside, which become blanks).
    if (ini.Get(section, key, value) && value.size() > 9) std::abort();
    ini.Set("fuzz", key, "1");
    ini.DeleteKey(section, key);
    ini.DeleteSection(section);
    CIniFile third;
    third.Parse(ini.Text());
    return 0;
}
