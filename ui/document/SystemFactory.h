#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelHostFile;
class OrvelHostFileWriter;
class OrvelPath;

// What the runtime wants a host file or path for; a host may ignore it.
enum EOrvelHostPurpose
{
	ORVEL_PURPOSE_DOCUMENT = 1,
	// A font's page file, and a font file or the fonts' folder.
	ORVEL_PURPOSE_FONT_PAGE = 2,
	ORVEL_PURPOSE_FONT = 3
};

// The host's file and path services, one per process (a singleton,
// below). The runtime asks it for host files to read and for path
// objects; it never asks for a writer.
class OrvelSystemFactory : public OrvelHeapObject
{
public:
	virtual ~OrvelSystemFactory() = default;
	// A host file to open and read, or null.
	virtual OrvelHostFile* CreateFile(INT Purpose) = 0;
	virtual OrvelHostFileWriter* CreateFileWriter() { return nullptr; }
	// An empty path, or null.
	virtual OrvelPath* CreatePath(INT Purpose) = 0;
	virtual void* CreateReserved() { return nullptr; }
};

OrvelSystemFactory* GetSystemFactory();
void SetSystemFactory(OrvelSystemFactory* Factory);
// Destroys the installed factory and clears the pointer.
void ReleaseSystemFactory();
// A path from the installed factory; null without one.
OrvelPath* OrvelCreatePath(INT Purpose);
