#pragma once
// Menu documents from the devkit's writer read by the game's reader: the
// game's runtime over memory files (CreateMenuRuntime), documents opened
// with OrvelRuntime::OpenDocumentPath, the refusals it reports kept, and
// the state of every pool a read sizes.
#include "devkit/menu/MenuDocumentWriter.h"
#include "tests/support/MenuMemoryFiles.h"
#include "core/base/Types.h"

#include <string>
#include <vector>

class OrvelClassPool;
class OrvelProject;

struct FUiDocReport
{
	std::string File;
	INT Offset = 0;
	std::string Reason;
};

class FUiDocHost
{
public:
	FUiDocHost();
	~FUiDocHost();
	FUiDocHost(const FUiDocHost&) = delete;
	FUiDocHost& operator=(const FUiDocHost&) = delete;

	// The memory file's key of a path.
	std::string Key(const char* Name) const;
	void Put(const char* Name, const std::vector<BYTE>& Bytes);
	// OpenDocumentPath; Error is the open's error.
	OrvelProject* Open(const char* Name, INT& Error);
	// The description written as Name, then opened.
	OrvelProject* Read(const FMenuDocumentSpec& Spec, INT& Error, const char* Name = "ORVEL/Doc.mgb");
	void Close(OrvelProject*& Document);

	FUiMemoryRuntime Host;
	std::vector<FUiDocReport> Reports;
};

// Every pool the game's reader sizes, with the runtime's three it replaces.
std::vector<OrvelClassPool*> UiDocAllPools();
INT UiDocBlocks();
bool UiDocAnyPoolActive();
// Each block of every pool full: as many live objects as its capacity.
bool UiDocBlocksUsedExactly();

// A document named "Everything" that holds every record kind: images, an
// external local font, a text style, area, cursor, button and page
// symbols with instances of every element kind that has a class,
// keyframes with every action, static poses, handlers, symbol references
// with a unique copy, a string table and the default image "Logo".
FMenuDocumentSpec UiDocEveryRecord();
