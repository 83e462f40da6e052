#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelVisual;

// Easing curves of the keyframes' interpolation, by the documents' names.
enum EOrvelCurve
{
	ORVEL_CURVE_NONE = 0, // a step: the values jump at the next keyframe
	ORVEL_CURVE_LINEAR = 1,
	ORVEL_CURVE_SQUARE = 2,
	ORVEL_CURVE_ROOT = 3,
	ORVEL_CURVE_SIN = 4,
	ORVEL_CURVE_CIRCLE = 5,
	ORVEL_CURVE_CIRCLEDECEL = 6
};

// One step of posing between two keyframes: how far into the pair (elapsed
// of duration, in ms), the curve of the later keyframe and the two
// keyframes' visuals.
struct OrvelKeyframePair
{
	DWORD Duration = 0;
	DWORD Elapsed = 0;
	INT Curve = ORVEL_CURVE_LINEAR;
	OrvelVisual* From = nullptr;
	OrvelVisual* To = nullptr;
};

// The curves precomputed into tables of 300 entries, so that posing costs
// one lookup per property. Table c (curves 1 to 6) at i is the curve at
// x = i / 300, computed in double precision and stored as float.
//
// Ease (pair, a, b) is a + (b - a) x curve (elapsed / duration): the
// fraction is clamped to 0 .. 1 and a duration of 0 gives b; a table index
// is at most 299; linear needs no table; a curve outside 0 .. 6 (the
// documents' 4-bit field holds -8 .. 7) eases linearly; "None" keeps a
// until the pair's end.
class OrvelEasingTable : public OrvelHeapObject
{
public:
	static constexpr INT Count = 300;
	static constexpr INT Curves = 6;

	OrvelEasingTable();
	~OrvelEasingTable();
	OrvelEasingTable(const OrvelEasingTable&) = delete;
	OrvelEasingTable& operator=(const OrvelEasingTable&) = delete;

	// False when the tables could not be allocated (then every curve eases
	// linearly).
	bool IsValid() const { return Tables[0] != nullptr; }
	// Entry Index of the table of Curve (1 .. 6).
	float Entry(INT Curve, INT Index) const { return Tables[Curve - 1][Index]; }
	float Ease(const OrvelKeyframePair& Pair, float From, float To) const;

private:
	float* Tables[Curves] = {};
};

// The singleton the host creates; null until then, when easing falls back
// to the linear curve.
OrvelEasingTable* GetEasingTable();
void SetEasingTable(OrvelEasingTable* Table);
// Destroys the installed table and clears the pointer.
void DestroyEasingTable();

// Eases with the installed table.
float OrvelEase(const OrvelKeyframePair& Pair, float From, float To);
