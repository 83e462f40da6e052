#pragma once
#include "core/object/CoreClasses.h"

// A commandlet that starts the game engine named by
// "ini:Engine.Engine.GameEngine" and ticks it until the program is asked to
// end, measuring its frame rate. The online module registers it; nothing
// in the game starts it.
class UServerCommandlet : public UCommandlet
{
	DECLARE_CLASS(UServerCommandlet, UCommandlet, UObject)
public:
	UServerCommandlet() {}
	static void StaticConstructor(UObject* Defaults);
	INT Main(const TCHAR* Parms) override;

	// The bits of the commandlet's flag word (UCommandlet::Reserved) that
	// its default object sets, and those it clears.
	static constexpr INT FlagsSet = 0x1 | 0x2 | 0x10;
	static constexpr INT FlagsCleared = 0x4 | 0x8;
};
