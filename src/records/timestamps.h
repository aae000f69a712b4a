// Record time stamps: the written forms of the start and trigger times and the
// compact form YYYYMMDDhhmmss.ffffff that sorts and subtracts easily.
//
// Written forms are read by their separators: one- or two-digit fields are
// accepted and the fraction is a decimal fraction of a second of any length
// (".5" is half a second; digits beyond the sixth are cut). A text that does
// not read as a time converts to an empty text, which means "no time".
#pragma once

#include "records/record.h"

#include <cstddef>

// Size of every target text of the conversions below.
inline constexpr std::size_t kFechaLen = 30;

// "dd/mm/yyyy,hh:mm:ss.ffffff" (COMTRADE 1999 and later) <-> compact.
void vConvertirFechaFromCOM99(const char* source, char* target);
void vConvertirFechaToCOM99(const char* source, char* target);

// "mm/dd/yy,hh:mm:ss.ffffff" (COMTRADE 1991 and Qor .FH) <-> compact.
// Two-digit years: 91..99 are 1991..1999, 00..90 are 2000..2090; a
// four-digit year is taken as it stands.
void vConvertirFechaFromCOM91(const char* source, char* target);
void vConvertirFechaToCOM91(const char* source, char* target);
// True for a year that two digits carry and read back (1991 .. 2090).
bool bAnioCOM91(int year);

// Fills head.startStamp and head.triggerStamp from startDate and triggerDate
// in the written form of the record's format and revision.
void vConvertirFechasFormato(GeneralHead* head);

// Seconds from the compact time `earlier` to the compact time `later`
// (signed; 0.0 when either text is not a compact time).
double fRestarFechas(const char* later, const char* earlier);

// Microseconds from the start of record `b` to the start of record `a`
// (negative when `a` starts first), each start read in its own record's
// written form; false when either start does not read as a date and time.
bool bDesfaseInicios(const GeneralHead& a, const GeneralHead& b, double* micros);

// Orders two records by their start (records without a start last), then by
// duration, longer first (a save aligns the others on the first). -1, 0 or 1.
int CompararFechaInicio(const GeneralHead* first, const GeneralHead* second);

// Time of day of the part after the first comma of a record time text
// ("date,hh:mm:ss.ffffff"), microseconds since midnight, read by its
// separators; the date in front is not looked at. False when there is no
// such part or it does not read as a time.
bool bHoraDelDia(const char* text, double* micros);

// Trigger time of day minus start time of day, microseconds. A trigger time
// earlier than the start (a trigger after midnight) is taken as the next day.
// 0.0 when either text carries no time.
double fTriggerOffset(const char* startDate, const char* triggerDate);

// A broken-down time as the conversions read it.
struct FechaPartes {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int micro = 0;
};

// Parsers behind the conversions; true when `text` reads as a valid time.
bool bLeerFechaCOM99(const char* text, FechaPartes* out);
bool bLeerFechaCOM91(const char* text, FechaPartes* out);
bool bLeerFechaCompacta(const char* text, FechaPartes* out);
