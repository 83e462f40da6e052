/*
 * Lets callers read or compare a path that may be null, treated as empty text.
 */
#include "ui/document/Path.h"

OrvelString OrvelPathText(const OrvelPath* Path)
{
	OrvelString Text;
	if (Path)
		Path->Get(Text);
	return Text;
}

bool OrvelPathEquals(const OrvelPath* Path, const OrvelString& Text) { return Path ? Path->Equals(Text.c_str()) : Text.empty(); }
