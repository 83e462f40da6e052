#pragma once
// Host files served from memory by path text, and the game's runtime over
// them, for the font and page loaders.
#include "ui/document/SystemFactory.h"
#include "core/base/Types.h"

#include <map>
#include <string>
#include <vector>

class FMenuRuntime;

// The system factory: a file opens when its path's text is a key of Files,
// else as Fallback when that is set; paths are the game's
// (ui/host/MenuPath.h).
class FUiMemoryFiles : public OrvelSystemFactory
{
public:
	OrvelHostFile* CreateFile(INT Purpose) override;
	OrvelPath* CreatePath(INT Purpose) override;

	std::map<std::string, std::vector<BYTE>> Files;
	bool HasFallback = false;
	std::vector<BYTE> Fallback;
};

// The game's runtime (CreateMenuRuntime) over memory files, installed for
// one test's scope; the files stay reachable through Files.
class FUiMemoryRuntime
{
public:
	FUiMemoryRuntime();
	~FUiMemoryRuntime();
	FUiMemoryRuntime(const FUiMemoryRuntime&) = delete;
	FUiMemoryRuntime& operator=(const FUiMemoryRuntime&) = delete;

	FUiMemoryFiles* Files = nullptr;
	FMenuRuntime* Runtime = nullptr;
};
