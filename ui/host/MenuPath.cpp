/*
 * Joins, classifies and compares file paths held as text. Combine builds Text from another path's
 * folder and a relative name, and GetFileType and Equals read that text without changing it.
 */
#include "ui/host/MenuPath.h"
#include "core/containers/CString.h"

#include <cstring>

namespace
{
	bool IsSeparator(char Char) { return Char == '\\' || Char == '/'; }

	// Cuts Text at its last separator; false when it holds none.
	bool CutAtLastSeparator(OrvelString& Text)
	{
		const size_t Separator = Text.find_last_of("/\\");
		if (Separator == OrvelString::npos)
			return false;
		Text.resize(Separator);
		return true;
	}
}

void FMenuPath::Combine(const OrvelPath& Base, const char* Name)
{
	OrvelString Folder;
	Base.Get(Folder);
	const char* Rel = Name ? Name : "";
	// Stands as the result if the climb below runs out of folders and returns early.
	Text = Rel;
	Combined = true;
	CutAtLastSeparator(Folder);
	// From menu\sub\Page.mgm, the name ..\a.tga first leaves folder menu\sub, climbs to menu and
	// gives menu\a.tga.
	while (std::strlen(Rel) >= 3 && Rel[0] == '.' && Rel[1] == '.' && IsSeparator(Rel[2]))
	{
		if (!CutAtLastSeparator(Folder))
			return;
		Rel += 3;
	}
	if (IsSeparator(Rel[0]))
		Text = Folder + Rel;
	else if (Folder.empty())
		Text = Rel;
	else
		Text = Folder + "\\" + Rel;
}

INT FMenuPath::GetFileType() const
{
	const size_t Dot = Text.find_last_of('.');
	const char* Extension = Dot == OrvelString::npos ? "" : Text.c_str() + Dot + 1;
	static const struct
	{
		const char* Name;
		INT Type;
	} Types[] = {{"mgm", ORVEL_FILE_MGM}, {"mgb", ORVEL_FILE_MGB}, {"dds", ORVEL_FILE_DDS}, {"tga", ORVEL_FILE_TGA}, {"mft", ORVEL_FILE_MFT}};
	for (const auto& Type : Types)
		if (StrCompareNoCase(Extension, Type.Name) == 0)
			return Type.Type;
	return ORVEL_FILE_OTHER;
}

bool FMenuPath::Equals(const char* Other) const
{
	const char* Name = Other ? Other : "";
	// Equal lengths also keep the index into Name within bounds in the loop below.
	if (std::strlen(Name) != Text.size())
		return false;
	if (StrCompareNoCase(Text.c_str(), Name) == 0)
		return true;
	// Letter case counts in this pass: Menu\A equals menu\a by the first test and Menu/A by this
	// one, but menu/a by neither.
	for (size_t Index = 0; Index < Text.size(); Index++)
		if (Text[Index] != Name[Index] && !(IsSeparator(Text[Index]) && IsSeparator(Name[Index])))
			return false;
	return true;
}
