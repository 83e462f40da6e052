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
	~FLogLinesCapture() override { GlobalLog = Before; }
	FLogLinesCapture(const FLogLinesCapture&) = delete;
	FLogLinesCapture& operator=(const FLogLinesCapture&) = delete;
	void Serialize(const TCHAR* Data, EName) override { Lines.push_back(Data); }
	std::vector<std::string> Lines;

private:
	FOutputDevice* Before;
};
