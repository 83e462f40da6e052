/*
 * Computes six easing curves once into one shared block, then interpolates by looking up a pair's
 * curve at its elapsed fraction. OrvelEase goes through the installed table; without one it eases
 * linearly whatever the pair's curve, so even a step becomes a ramp.
 */
#include "ui/timeline/EasingTable.h"
#include "platform/ImageSection.h"

#include <cmath>

namespace
{
	ENGINE_IMAGE_DATA OrvelEasingTable* TheEasingTable = nullptr;

	// pi / 2 as the curve tables take it.
	constexpr double HalfPi = 1.5707963705062866;

	// The pair's fraction, clamped to 0 .. 1; 1 for a duration of 0.
	float PairFraction(const OrvelKeyframePair& Pair)
	{
		if (Pair.Duration == 0 || Pair.Elapsed >= Pair.Duration)
			return 1.0f;
		return (float)Pair.Elapsed / (float)Pair.Duration;
	}

	float EaseLinear(const OrvelKeyframePair& Pair, float From, float To)
	{
		return Pair.Duration == 0 ? To : From + (To - From) * PairFraction(Pair);
	}
}

OrvelEasingTable::OrvelEasingTable()
{
	float* Block = (float*)OrvelMalloc(sizeof(float) * Count * Curves);
	if (!Block)
		return;
	for (INT Curve = 0; Curve < Curves; Curve++)
		Tables[Curve] = Block + Curve * Count;
	for (INT I = 0; I < Count; I++)
	{
		const double X = (double)I / Count;
		Tables[0][I] = (float)X;
		Tables[1][I] = (float)(X * X);
		Tables[2][I] = (float)sqrt(X);
		Tables[3][I] = (float)sin(X * HalfPi);
		Tables[4][I] = (float)sqrt(1.0 - (X - 1.0) * (X - 1.0));
	}
	// This curve is table 4 turned end for end, so table 4 must be complete first: entry 0 here is
	// 1 less entry 299 there.
	for (INT J = 0; J < Count; J++)
		Tables[5][J] = 1.0f - Tables[4][Count - 1 - J];
}

OrvelEasingTable::~OrvelEasingTable()
{
	// The six tables share one block.
	OrvelFree(Tables[0]);
}

float OrvelEasingTable::Ease(const OrvelKeyframePair& Pair, float From, float To) const
{
	if (Pair.Duration == 0)
		return To;
	const float Fraction = PairFraction(Pair);
	const INT Curve = Pair.Curve;
	if (Curve == ORVEL_CURVE_NONE)
		return Pair.Elapsed >= Pair.Duration ? To : From;
	if (Curve < ORVEL_CURVE_SQUARE || Curve > ORVEL_CURVE_CIRCLEDECEL || !IsValid())
		return EaseLinear(Pair, From, To);
	// A fraction of 0.5 reads entry 150; a fraction of 1 would give 300, one past the table, and
	// is held at 299.
	INT Index = (INT)(Fraction * (float)Count);
	if (Index > Count - 1)
		Index = Count - 1;
	return From + (To - From) * Tables[Curve - 1][Index];
}

OrvelEasingTable* GetEasingTable() { return TheEasingTable; }

// Only the pointer is replaced: a table installed earlier is not deleted, while the new one is
// what DestroyEasingTable will delete.
void SetEasingTable(OrvelEasingTable* Table) { TheEasingTable = Table; }

void DestroyEasingTable()
{
	delete TheEasingTable;
	TheEasingTable = nullptr;
}

float OrvelEase(const OrvelKeyframePair& Pair, float From, float To)
{
	if (TheEasingTable)
		return TheEasingTable->Ease(Pair, From, To);
	return EaseLinear(Pair, From, To);
}
