#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

// File types a path names, by its extension.
enum EOrvelFileType
{
	ORVEL_FILE_OTHER = 0,
	ORVEL_FILE_MGM = 1,
	ORVEL_FILE_MGB = 2,
	ORVEL_FILE_DDS = 3,
	ORVEL_FILE_TGA = 4,
	ORVEL_FILE_MFT = 6
};

// The host's path object: the runtime names every file through one (made
// by the system factory's CreatePath) and never reads a path's text for
// itself beyond copying it out. How paths combine and compare is the
// host's.
class OrvelPath : public OrvelHeapObject
{
public:
	virtual ~OrvelPath() = default;
	virtual void Assign(const char* Text) = 0;
	// This path becomes Name taken relative to the folder of Base.
	virtual void Combine(const OrvelPath& Base, const char* Name) = 0;
	// The path's text.
	virtual void Get(OrvelString& Text) const = 0;
	// An EOrvelFileType.
	virtual INT GetFileType() const = 0;
	// Whether Text names the same path.
	virtual bool Equals(const char* Text) const = 0;
};

// A path's text; the empty text for no path.
OrvelString OrvelPathText(const OrvelPath* Path);
// Whether Path names Text; no path names only the empty text.
bool OrvelPathEquals(const OrvelPath* Path, const OrvelString& Text);
