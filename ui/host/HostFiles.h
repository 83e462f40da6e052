#pragma once
#include "ui/document/HostFile.h"
#include "ui/document/SystemFactory.h"

class FArchive;

// The game's host files, over the engine's file manager
// (core/files/FileManager.h). A path longer than the name buffer does not
// open (a cut name could open another file), and a path whose name came
// from a document or a font file (FMenuPath::Combine) opens only when it
// stays on the data device (core/files/SystemPath.h). Without a file
// manager nothing opens.
class FMenuFileReader : public OrvelHostFile
{
public:
	enum
	{
		NameSize = 256
	};

	~FMenuFileReader() override { Close(); }
	// 1 when the engine gave a reader, else 0. A reader already open is
	// not closed first.
	INT Open(const OrvelPath& Path) override;
	void Close() override;
	// The bytes the file holds of Count, zeros after them; false when not
	// all were given (the file cut short, the engine reader's error).
	bool Read(void* Buffer, INT Count) override;
	INT GetSize() override;

private:
	char Name[NameSize] = {};
	FArchive* Reader = nullptr;
};

// Writes through the file manager's writer, inside the data devices and
// their safe writing.
class FMenuFileWriter : public OrvelHostFileWriter
{
public:
	~FMenuFileWriter() override { Close(); }
	INT Open(const OrvelPath& Path) override;
	void Close() override;
	INT Write(const void* Buffer, INT Count) override;

private:
	FArchive* Writer = nullptr;
};

// The game's system factory; the purpose is not used.
class FMenuSystemFactory : public OrvelSystemFactory
{
public:
	OrvelHostFile* CreateFile(INT Purpose) override;
	OrvelHostFileWriter* CreateFileWriter() override;
	OrvelPath* CreatePath(INT Purpose) override;
};

// The path's text when a host file may open it (see above), else false.
bool MenuHostFileName(const OrvelPath& Path, OrvelString& Text);
