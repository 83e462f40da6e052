#pragma once
#include "core/base/Types.h"

// The runtime's geometry: 16-bit signed pixels.

struct OrvelPoint
{
	SWORD X = 0;
	SWORD Y = 0;
};

// A box in x0 (left), x1 (right), y0 (top), y1 (bottom) order.
struct OrvelBox
{
	SWORD X0 = 0;
	SWORD X1 = 0;
	SWORD Y0 = 0;
	SWORD Y1 = 0;
};

inline bool operator==(const OrvelPoint& A, const OrvelPoint& B) { return A.X == B.X && A.Y == B.Y; }
inline bool operator==(const OrvelBox& A, const OrvelBox& B) { return A.X0 == B.X0 && A.X1 == B.X1 && A.Y0 == B.Y0 && A.Y1 == B.Y1; }
