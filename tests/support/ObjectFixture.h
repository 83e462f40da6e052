#pragma once
#include "core/object/CoreClasses.h"

// A fresh engine heap, name table and object system, as a boot pass makes
// them; the previous ones are forgotten.
void StartObjectSystem();

// An output device that keeps what it receives.
class FCollectingDevice : public FOutputDevice
{
public:
	FString Text;
	INT Lines = 0;
	void Serialize(const TCHAR* Data, EName) override
	{
		Text += Data;
		Text += "\n";
		Lines++;
	}
};
