#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

#include <functional>
#include <map>

class OrvelFont;
class OrvelImage;
class OrvelPath;
class OrvelStringTable;
class OrvelSymbol;
class OrvelTextStyle;
class OrvelVisitor;

// A menu document as its file holds it once read: its symbols (pages,
// areas, buttons, cursors) in file order, its images, the fonts it uses
// (its own, and shared ones from the resource cache, on each of which it
// holds one reference), its text styles and string table, its name, the
// path it was opened from and its design size. It owns all of these but
// the shared fonts. Made empty by the factory set, filled by the reader.
class OrvelProject : public OrvelHeapObject
{
public:
	using FLocalResources = std::map<OrvelString, OrvelFont*, std::less<OrvelString>, OrvelAllocator<std::pair<const OrvelString, OrvelFont*>>>;

	// The path object comes from the system factory (none without one).
	OrvelProject();
	// Destroys, in order, the symbols, the images, the text styles; drops
	// the shared fonts' references and purges the resource cache of what
	// only it still holds; then the local fonts, the string table, the path.
	virtual ~OrvelProject();
	OrvelProject(const OrvelProject&) = delete;
	OrvelProject& operator=(const OrvelProject&) = delete;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}

	// The first symbol of any type with the id, or null.
	OrvelSymbol* FindPage(DWORD Id) const;
	// Takes ownership.
	void AddSymbol(OrvelSymbol* Symbol);
	// Removes the first entry equal to Symbol and hands it to the caller;
	// null when the document does not hold it.
	OrvelSymbol* RemoveSymbol(OrvelSymbol* Symbol);
	void ReserveSymbols(INT Count);
	INT GetSymbolCount() const { return (INT)Symbols.size(); }
	OrvelSymbol* GetSymbol(INT Index) const { return Index >= 0 && Index < GetSymbolCount() ? Symbols[Index] : nullptr; }

	// The first image with the id, or null.
	OrvelImage* FindResource(DWORD Id) const;
	// Takes ownership.
	void AddImage(OrvelImage* Image);
	void ReserveImages(INT Count);
	INT GetImageCount() const { return (INT)Images.size(); }
	OrvelImage* GetImage(INT Index) const { return Index >= 0 && Index < GetImageCount() ? Images[Index] : nullptr; }
	bool HoldsImage(const OrvelImage* Image) const;
	// Tells every image, in order, that the default image changes from the
	// current one to Image, then stores it.
	void SetDefaultImage(OrvelImage* Image);
	OrvelImage* GetDefaultImage() const { return DefaultImage; }

	// Takes over the caller's reference on a font of the resource cache.
	void AddSharedResource(OrvelFont* Font);
	INT GetSharedResourceCount() const { return (INT)SharedResources.size(); }
	OrvelFont* GetSharedResource(INT Index) const { return Index >= 0 && Index < GetSharedResourceCount() ? SharedResources[Index] : nullptr; }
	// Takes ownership of a font of this document only, under its key.
	// False (and nothing taken) when the key is already there.
	bool AddLocalResource(const char* Key, OrvelFont* Font);
	// The local font of the key (compared exactly), or null.
	OrvelFont* FindLocalResource(const char* Key) const;
	// The local font of the key, else the first shared font of that name
	// ignoring letter case; null when neither.
	OrvelFont* FindNamedResource(const char* Name) const;
	const FLocalResources& GetLocalResources() const { return LocalResources; }

	// Takes ownership.
	void AddTextStyle(OrvelTextStyle* Style);
	INT GetTextStyleCount() const { return (INT)TextStyles.size(); }
	OrvelTextStyle* GetTextStyle(INT Index) const { return Index >= 0 && Index < GetTextStyleCount() ? TextStyles[Index] : nullptr; }
	// The first style whose name has the same bytes, or null.
	OrvelTextStyle* FindTextStyle(const char* Name) const;
	bool HoldsTextStyle(const OrvelTextStyle* Style) const;

	void SetName(const char* Name);
	const OrvelString& GetName() const { return Name; }
	// The text of the path the document was opened from.
	void SetPath(const char* Text);
	const OrvelPath* GetPath() const { return Path; }
	OrvelString GetPathText() const;

	// Takes ownership (one there was is destroyed).
	void SetStringTable(OrvelStringTable* Table);
	OrvelStringTable* GetStringTable() const { return StringTable; }

	_WORD DesignWidth = 640;
	_WORD DesignHeight = 480;

private:
	OrvelVector<OrvelSymbol*> Symbols;
	OrvelVector<OrvelImage*> Images;
	OrvelVector<OrvelFont*> SharedResources;
	FLocalResources LocalResources;
	OrvelString Name;
	OrvelPath* Path = nullptr;
	OrvelImage* DefaultImage = nullptr;
	OrvelStringTable* StringTable = nullptr;
	OrvelVector<OrvelTextStyle*> TextStyles;
};
