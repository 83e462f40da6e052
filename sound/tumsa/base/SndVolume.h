#pragma once
#include "sound/tumsa/base/SndFixed.h"

// Decibels and linear gains of the sound engine, the twelve fade curves and
// the fade between two volumes. Volumes are 16.16 decibels, 0 dB full
// level, never below the floor of -96 dB. Tables are built once, on first
// use, and then only read (any thread may use them).

constexpr SndFixed SND_DB_FLOOR = -96 * 0x10000;
constexpr INT SND_CURVE_COUNT = 12;
constexpr INT SND_CURVE_ENTRIES = 128;

// The curve's value (16.16 dB) at a 16.16 fraction of 0..1: entry 127 above
// 65535, else fraction >> 9 (a negative fraction reads entry 0). A curve
// outside 0..11 gives -96 dB.
SndFixed SND_fn_xCurve(SndFixed Fraction, INT Curve);

// Decibels to a linear gain with 256.0 as full level, along 128 straight
// segments of -0.734375 dB each; 0 from -92.53125 dB down; the first
// segment goes on above 0 dB.
SndFixed SND_fn_xDbToLinear(SndFixed Db);
// The same shifted right by (-Shift - 7) & 31 bits (Shift 17: 1.0 full).
SndFixed SND_fn_xDbToLinearShift(SndFixed Db, INT Shift);
// With 1.0 (65536) as full level.
SndFixed SND_fn_xDbToLinear16(SndFixed Db);
// A linear value on the scale 0..100.0 to decibels along 128 straight
// segments, never below -96 dB.
SndFixed SND_fn_xLinearToDb(SndFixed Linear100);

// The volume at a 16.16 fraction of a fade from Start to Target (both dB)
// on a curve: the curve shapes the linear gain between the two; a falling
// fade reads the curve backwards.
SndFixed SND_fn_xFadeValue(SndFixed Fraction, INT Curve, SndFixed Start, SndFixed Target);
