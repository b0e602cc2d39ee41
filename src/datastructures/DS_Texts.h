// Message texts of the data structures, in one place.
#pragma once

namespace DSText {
// The inline constexpr pointers give each message one definition shared by every file that
// includes this header, so code across the data structures reports the same wording.
inline constexpr const char* NoSuchStructure = "Data structure with index does not exist.";
inline constexpr const char* FormNotHex =
    "Trying to read a data structure from a string holding characters that are not hexadecimal digits.";
inline constexpr const char* FormShort = "Trying to read a data structure from a string that ends before its "
                                         "contents do.";
inline constexpr const char* FormBadSize =
    "Trying to read a data structure from a string with an impossible size.";
inline constexpr const char* FormBadKind =
    "Trying to read a data structure from a string with a value of unknown kind.";
inline constexpr const char* FormBadPosition =
    "Trying to read a queue from a string with positions outside its capacity.";
// Reported by SizeFits in the grid functions when width times height is over kDSMaxGridCells; the
// create or resize then goes ahead without taking the new size.
inline constexpr const char* GridTooLarge = "Trying to make a grid larger than memory allows.";
// Each text is passed to a reporting call such as ShowErrorInContext instead of being written out
// at each place that fails.
inline constexpr const char* WriteTooLarge = "Trying to write a data structure too large for a string.";
} // namespace DSText
