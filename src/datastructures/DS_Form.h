// The string form of each kind of structure: its bytes (little-endian integers, doubles, strings with a
// byte count) as upper-case hexadecimal text. Reading replaces a structure only when the whole form
// parses; a form of another kind leaves it alone, a broken one leaves it alone and is reported.
#pragma once

#include "datastructures/Support_Data_Structures.h"

#include <string_view>

constexpr int32_t kDSMagicStack = 101;
constexpr int32_t kDSMagicQueue = 201;
constexpr int32_t kDSMagicList = 301;
constexpr int32_t kDSMagicMap = 401;
constexpr int32_t kDSMagicPriority = 501;
constexpr int32_t kDSMagicGrid = 601;

// Each sets out to the form, or reports and sets "" when the form would be longer than a string may be.
void DS_Write(const CDS_Stack& s, RValue& out);
void DS_Write(const CDS_Queue& s, RValue& out);
void DS_Write(const CDS_List& s, RValue& out);
void DS_Write(const CDS_Map& s, RValue& out);
void DS_Write(const CDS_Priority& s, RValue& out);
void DS_Write(const CDS_Grid& s, RValue& out);

// Each returns null when the structure was replaced or the form is of another kind (or empty), else the
// message of what is wrong with it; the structure is then unchanged.
const char* DS_Read(CDS_Stack& s, std::string_view text);
const char* DS_Read(CDS_Queue& s, std::string_view text);
const char* DS_Read(CDS_List& s, std::string_view text);
const char* DS_Read(CDS_Map& s, std::string_view text);
const char* DS_Read(CDS_Priority& s, std::string_view text);
const char* DS_Read(CDS_Grid& s, std::string_view text);
