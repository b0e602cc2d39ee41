// Message texts of the general function library, in one place.
#pragma once

namespace LibraryText {
inline constexpr const char* SqrtNegative = "Cannot apply sqrt to negative number.";
inline constexpr const char* Exp = "Error in function exp().";
inline constexpr const char* Ln = "Error in function ln().";
inline constexpr const char* Log2 = "Error in function log2().";
inline constexpr const char* Log10 = "Error in function log10().";
inline constexpr const char* Arcsin = "Error in function arcsin().";
inline constexpr const char* Arccos = "Error in function arccos().";
inline constexpr const char* Arctan = "Error in function arctan().";
inline constexpr const char* Arctan2 = "Error in function arctan2().";
inline constexpr const char* Power = "Error in function power().";
inline constexpr const char* Logn = "Error in function logn().";
inline constexpr const char* Real = "Error in function real().";
// What string() gives for a number that is not finite.
inline constexpr const char* SecureExportTo = "In secure mode you cannot export a data file to ";
inline constexpr const char* SecureExportDir =
    "In secure mode you cannot export a data file to an indicated directory.";
} // namespace LibraryText
