// The plainest decode of a record's data file into the layout the record
// store keeps, the yardstick of the benchmarks. COMTRADE: the file read a
// block of 1 MB at a time with pread and its samples copied field by field
// into channel-major columns of the stored type (int32 from std::from_chars
// for ASCII, the little-endian int16 or int32 of the BINARY forms). Qor: the
// event table in one read, each analogue block read by one pread straight
// into its int16 column and turned to machine order there. The digital
// channels are packed one bit per sample. Records timed by their rates keep
// no times, and scaling waits for a read, in both.
#pragma once

#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// Milliseconds since t0.
double msDesde(Clock::time_point t0);

// The median of a set of timings (the upper one of an even count), 0 for none.
double fMediana(std::vector<double> v);

// Peak resident set of the process so far, bytes.
double fPicoResidente();

// CPU time of the process (user + system, all threads), milliseconds: what
// the other work on a shared machine does not stretch.
double fCpuMs();

// The whole file, or nothing when it cannot be read.
std::vector<char> vLeerEntero(const std::string& path);

// Sets a file's modification time, so that the record store decodes it anew.
void vTocar(const std::string& path, long second);

// What the baseline needs to know of a record, taken (untimed) from its header.
struct Registro {
    std::string form, record, data;
    int A = 0, D = 0;
    long n = 0;
    double mult = 1.0;
    std::vector<double> a, b;
};

// Fills `r` for the record at `record` in FORM (ascii, binary, binary32,
// qor) through the facade; false with a message on standard error.
bool bLeerRegistro(const std::string& form, const std::string& record, Registro& r);

// Decodes the data file; returns a checksum so that nothing is optimised away.
double fBaseline(const Registro& r);
