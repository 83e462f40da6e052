#pragma once
#include "core/math/Coords.h"

// The constant frames and bounds shared by the engine.
struct FGlobalMath
{
	FVector WorldMin;
	FVector WorldMax;
	FCoords UnitCoords;
	FScale UnitScale;
	FCoords ViewCoords;

	constexpr FGlobalMath()
		: WorldMin(-32700.f, -32700.f, -32700.f),
		  WorldMax(32700.f, 32700.f, 32700.f),
		  UnitCoords(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)),
		  UnitScale(FVector(1.f, 1.f, 1.f), 0.f, 5),
		  ViewCoords(FVector(0.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, -1.f), FVector(1.f, 0.f, 0.f))
	{}
};

// Built before any other code runs (constant initialisation).
extern const FGlobalMath GlobalMath;
