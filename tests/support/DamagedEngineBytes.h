#pragma once
// Test support: the damage a single changed byte or bit does to the
// engine's script package, found in the package's bytes by what it
// changes (the sample's ENGINE.U, or the bytes devkit writes for it), for
// the process tests and the fuzz targets' corpus replays. Each answers
// false, leaving the bytes alone, when the package lacks what it changes.
#include "core/base/Types.h"

#include <cstddef>
#include <string>

// The pawn's property AppliedBobHeight gets object flags that share no
// load context with the boot's: the loader does not make it, so the chain
// of the pawn's fields runs through an export that is not there.
bool DamageFieldChainFlags(std::string& Engine);
// The struct of TexturePool.PoolEntries.Element: the first byte of its
// reference loses its lowest bit, naming the export beside the struct.
bool DamageStructPropertyType(std::string& Engine);
// The ScoreBoard class's own property list begins with "X" (a name the
// class object has no property of) in place of its end: what follows no
// longer reads as property values.
bool DamageClassValues(std::string& Engine);

// The ScoreBoard class's data: where its state frame starts behind the
// node reference (a piece of the file no other export shares) and where
// its property list starts; zeros when the package has no such class.
struct FClassValuesAt
{
	size_t FrameAt = 0, ValuesAt = 0;
};
FClassValuesAt ScoreBoardValuesAt(const std::string& Engine);
// The index of the name "X" (below 64, so one byte), or 0.
char UnknownPropertyName(const std::string& Engine);
