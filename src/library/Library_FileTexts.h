// Message texts of the file, directory, program, registry and INI functions, in one place.
#pragma once

namespace FileText {
// Secure mode; the name (or names) follow.
inline constexpr const char* SecureWrite = "In secure mode you cannot write file ";
// The name of the file follows this text, as with SecureWrite.
inline constexpr const char* SecureAppend = "In secure mode you cannot append to file ";
// Unlike SecureWrite and SecureAppend, this text and those below it begin "In Secure" with a
// capital S.
inline constexpr const char* SecureDelete = "In Secure mode you cannot delete file ";
// The old name follows, then SecureRenameInto, then the new name.
inline constexpr const char* SecureRename = "In Secure mode you cannot rename file ";
inline constexpr const char* SecureRenameInto = " into ";
// The source name follows, then SecureCopyTo, then the destination name.
inline constexpr const char* SecureCopy = "In Secure mode you cannot copy file ";
inline constexpr const char* SecureCopyTo = " to ";
inline constexpr const char* SecureDirectory = "In Secure mode you cannot create directory ";
// A complete sentence; no name is appended.
inline constexpr const char* SecureExport = "In secure mode you cannot export a file to a location.";
inline constexpr const char* SecureExecute = "In Secure mode you cannot execute program ";
// The registry write functions append the key name, so the message names the key that was refused.
inline constexpr const char* SecureRegistry = "In Secure mode you cannot write registry entries in ";
// The program name follows.
inline constexpr const char* CannotExecute = "Cannot execute ";

// Slots.
inline constexpr const char* MaximumExceeded = "Cannot open another file (maximum exceeded).";
inline constexpr const char* BinOpen = "Error opening binary file.";
inline constexpr const char* BinRewriteUnopened = "Trying to rewrite unopened file.";
inline constexpr const char* BinRewrite = "Error rewriting file.";
inline constexpr const char* BinCloseUnopened = "Trying to close unopened file.";
// A general text for a slot that is not open.
inline constexpr const char* NotOpened = "File is not opened.";
inline constexpr const char* BinSize = "Error retrieving file size.";
inline constexpr const char* BinSeek = "Error seeking.";
inline constexpr const char* BinReadByte = "Error reading byte.";
inline constexpr const char* BinWriteByte = "Error writing byte.";
inline constexpr const char* OpenRead = "Error opening file for reading.";
inline constexpr const char* OpenWrite = "Error opening file for writing.";
inline constexpr const char* OpenAppend = "Error opening file for appending.";
inline constexpr const char* CloseUnexisting = "Trying to close unexisting text file.";
// Given when writing the closed file's contents to disk failed.
inline constexpr const char* Close = "Error closing file.";
inline constexpr const char* ReadString = "Error reading string.";
inline constexpr const char* ReadReal = "Error reading real.";
inline constexpr const char* ReadLine = "Error reading line.";
// The slot functions give the reading text for writing too; the single-file ones have one each.
inline constexpr const char* SlotNotForReading = "File is not opened for reading.";
inline constexpr const char* SingleNotForReading = "File not opened for reading.";
inline constexpr const char* SingleNotForWriting = "File not opened for writing.";

// Included files.
inline constexpr const char* ExportMissing = "Trying to export non-existing file.";
inline constexpr const char* DiscardMissing = "Trying to discard non-existing file.";

// INI files.
inline constexpr const char* IniNoDirectory = "Error directory does not exist when opening ini file - ";
// The INI read, write and change texts carry no file name.
inline constexpr const char* IniRead = "Trying to read from undefined INI file";
inline constexpr const char* IniWrite = "Trying to write to undefined INI file";
inline constexpr const char* IniChange = "Trying to change undefined INI file";
} // namespace FileText
