/*
 * Holds the parts of one menu document and answers lookups by id, name or key. The add methods for
 * the lists drop null, so the loops here use each entry without a check. Lists are searched from
 * the front, so the first of several equal entries wins, while local fonts sit in a map with
 * unique keys. Shared fonts are released rather than deleted, because the resource cache may hold
 * them too.
 */
#include "ui/document/Project.h"
#include "ui/base/Image.h"
#include "ui/base/Visitor.h"
#include "ui/document/Path.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/SystemFactory.h"
#include "ui/document/TextStyle.h"
#include "ui/font/Font.h"
#include "ui/text/StringTable.h"
#include "ui/timeline/Symbol.h"
#include "core/containers/CString.h"

#include <cstring>

OrvelProject::OrvelProject() : Path(OrvelCreatePath(ORVEL_PURPOSE_DOCUMENT)) {}

OrvelProject::~OrvelProject()
{
	for (OrvelSymbol* Symbol : Symbols)
		delete Symbol;
	Symbols.clear();
	// Cleared before the images go, so it does not point at a deleted one.
	DefaultImage = nullptr;
	for (OrvelImage* Image : Images)
		delete Image;
	Images.clear();
	for (OrvelTextStyle* Style : TextStyles)
		delete Style;
	TextStyles.clear();
	for (OrvelFont* Font : SharedResources)
		Font->Release();
	SharedResources.clear();
	// Has to follow the releases above: until then this document's own references would keep its
	// fonts in the cache.
	if (OrvelResourceCache* Cache = GetResourceCache())
		Cache->Purge();
	for (auto& Entry : LocalResources)
		delete Entry.second;
	LocalResources.clear();
	delete StringTable;
	delete Path;
}

void OrvelProject::Accept(OrvelVisitor& Visitor) { Visitor.VisitProject(*this); }

OrvelSymbol* OrvelProject::FindPage(DWORD Id) const { return OrvelFindById(Symbols, Id); }

void OrvelProject::AddSymbol(OrvelSymbol* Symbol)
{
	if (Symbol)
		Symbols.push_back(Symbol);
}

OrvelSymbol* OrvelProject::RemoveSymbol(OrvelSymbol* Symbol) { return OrvelRemoveFirst(Symbols, Symbol) ? Symbol : nullptr; }

void OrvelProject::ReserveSymbols(INT Count)
{
	// A negative count would become a huge size_t in the cast.
	if (Count > 0)
		Symbols.reserve((size_t)Count);
}

OrvelImage* OrvelProject::FindResource(DWORD Id) const { return OrvelFindById(Images, Id); }

void OrvelProject::AddImage(OrvelImage* Image)
{
	if (Image)
		Images.push_back(Image);
}

void OrvelProject::ReserveImages(INT Count)
{
	if (Count > 0)
		Images.reserve((size_t)Count);
}

bool OrvelProject::HoldsImage(const OrvelImage* Image) const { return OrvelHolds(Images, Image); }

void OrvelProject::SetDefaultImage(OrvelImage* Image)
{
	// DefaultImage still holds the old image during this loop, and each image receives the new one
	// first, then the old.
	for (size_t Index = 0; Index < Images.size(); Index++)
		Images[Index]->DefaultImageChanged(Image, DefaultImage);
	DefaultImage = Image;
}

void OrvelProject::AddSharedResource(OrvelFont* Font)
{
	if (Font)
		SharedResources.push_back(Font);
}

bool OrvelProject::AddLocalResource(const char* Key, OrvelFont* Font)
{
	if (!Font)
		return false;
	// emplace leaves an existing entry alone, so on false the caller still owns Font. A null key
	// is stored as the empty key.
	return LocalResources.emplace(OrvelString(Key ? Key : ""), Font).second;
}

OrvelFont* OrvelProject::FindLocalResource(const char* Key) const
{
	const auto Found = LocalResources.find(OrvelString(Key ? Key : ""));
	return Found != LocalResources.end() ? Found->second : nullptr;
}

OrvelFont* OrvelProject::FindNamedResource(const char* Name) const
{
	// With a local font "Title" and a shared one "title", the name "Title" finds the local font,
	// but "TITLE" finds the shared one.
	if (OrvelFont* Local = FindLocalResource(Name))
		return Local;
	for (OrvelFont* Font : SharedResources)
		if (StrCompareNoCase(Font->Name, Name ? Name : "") == 0)
			return Font;
	return nullptr;
}

void OrvelProject::AddTextStyle(OrvelTextStyle* Style)
{
	if (Style)
		TextStyles.push_back(Style);
}

OrvelTextStyle* OrvelProject::FindTextStyle(const char* Name) const
{
	// A null name has length 0 and so matches a style with an empty name.
	const size_t Length = Name ? strlen(Name) : 0;
	for (OrvelTextStyle* Style : TextStyles)
		if (Style->Name.size() == Length && memcmp(Style->Name.data(), Name ? Name : "", Length) == 0)
			return Style;
	return nullptr;
}

bool OrvelProject::HoldsTextStyle(const OrvelTextStyle* Style) const { return OrvelHolds(TextStyles, Style); }

void OrvelProject::SetName(const char* InName) { Name = InName ? InName : ""; }

void OrvelProject::SetPath(const char* Text)
{
	if (Path)
		Path->Assign(Text ? Text : "");
}

OrvelString OrvelProject::GetPathText() const { return OrvelPathText(Path); }

void OrvelProject::SetStringTable(OrvelStringTable* Table)
{
	// Setting the current table again must not delete it, or the stored pointer would dangle.
	if (Table == StringTable)
		return;
	delete StringTable;
	StringTable = Table;
}
