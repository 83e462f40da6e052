#pragma once
// Keeps the engine log's lines (outside the engine heap) while it lives,
// for the checks of what the menus tell of a refused file.
#include "core/base/OutputDevice.h"

#include <string>
#include <vector>

class FLogLinesCapture : public FOutputDevice
{
public:
	FLogLinesCapture() : Before(GlobalLog) { GlobalLog = this; }
	// Lines handed to it by another device's owner (the script's reports):
	// the engine log is left as it is.
	explicit FLogLinesCapture(bool bEngineLog) : Before(GlobalLog),
												 bOwnsLog(bEngineLog)
	{
		if (bOwnsLog)
			GlobalLog = this;
	}
	~FLogLinesCapture() override
	{
		if (bOwnsLog)
			GlobalLog = Before;
	}
	FLogLinesCapture(const FLogLinesCapture&) = delete;
	FLogLinesCapture& operator=(const FLogLinesCapture&) = delete;
	void Serialize(const TCHAR* Data, EName) override { Lines.push_back(Data); }
	std::vector<std::string> Lines;

private:
	FOutputDevice* Before;
	bool bOwnsLog = true;
};
