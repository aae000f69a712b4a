#pragma once
// The code page of a record's texts. Records keep names as the bytes their
// tool wrote: UTF-8, a Western code page, Cyrillic or Chinese. The page is
// guessed once per record from all its configuration text, where a single
// name would be ambiguous.
#include <string>

inline constexpr const char* kCodigoUtf8 = "UTF-8";
inline constexpr const char* kCodigoOccidental = "CP1252";
inline constexpr const char* kCodigoCirilico = "CP1251";
inline constexpr const char* kCodigoChino = "GBK";

// UTF-8 when the text is valid UTF-8; otherwise by where the bytes above
// 0x7F fall: mostly inside words, between ASCII letters (accented Latin
// letters), Western; else in runs of even length that decode as GBK,
// Chinese; else (whole words in other runs) Cyrillic.
std::string sDetectarCodificacion(const std::string& bytes);

// `text` converted from `encoding` to UTF-8; an empty encoding guesses from
// the text alone. Bytes the code page cannot map become U+FFFD.
std::string sTextoUtf8(const char* text, const std::string& encoding);
