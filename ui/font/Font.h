#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelPath;
class OrvelProject;
class OrvelVisitor;

// Font types, by the documents' names.
enum EOrvelFontType
{
	ORVEL_FONT_PIXMAP = 0,
	ORVEL_FONT_VECTOR = 1,
	ORVEL_FONT_EXTERNAL = 2
};

// How a font draws one run: the scale of its glyphs, the colour (ARGB,
// alpha in the top byte), the pixels added after every character and the
// text's style flags.
struct OrvelTextDrawParams
{
	float Scale = 1.0f;
	DWORD Colour = 0xFFFFFFFF;
	float Tracking = 0.0f;
	DWORD Flags = 0;
};

// The runtime's abstract font: what the texts' code measures and draws
// with, through these operations only. Documents share fonts through the
// resource cache (ui/document/ResourceCache.h), which finds them by name
// and counts their holders: adding a holder takes a reference, and a drop
// that finds the count at 1 or below destroys the font. The host's font
// classes derive from it.
class OrvelFont : public OrvelHeapObject
{
public:
	static constexpr INT NameSize = 64;

	OrvelFont() = default;
	virtual ~OrvelFont() = default; // 1
	OrvelFont(const OrvelFont&) = delete;
	OrvelFont& operator=(const OrvelFont&) = delete;
	// Loads the font from Path (null for a font whose glyphs are not in a
	// file) under the name the cache or the document asked for: 1 when it
	// is loaded, 0 otherwise.
	virtual INT Load(const OrvelPath* Path, const char* InName, OrvelProject* Document) = 0; // 2
	// Draws Count characters from the pen position X, Y (design
	// coordinates), SpaceExtra pixels added to the advance of each space.
	virtual void DrawText(const char16_t* Text, INT Count, INT X, INT Y, const OrvelTextDrawParams& Params, float SpaceExtra) = 0; // 3
	// The advance of a character in unscaled pixels.
	virtual INT GetCharWidth(char16_t Character) const = 0; // 4
	// The advances of a zero-terminated text up to its first character
	// below 32.
	virtual INT GetTextWidth(const char16_t* Text) const = 0; // 5
	// Whether lines are sized by the text's own font height (1) or by the
	// font's nominal height (0).
	virtual INT IsScalable() const = 0; // 6
	// An EOrvelFontType.
	virtual INT GetType() const = 0;            // 7
	virtual void Accept(OrvelVisitor& Visitor); // 8
	// The last steps of a load from a file; 1 when they succeed.
	virtual INT FinishLoad() { return 1; }                               // 9
	virtual INT LoadPages(const OrvelPath* Path, OrvelProject* Document) // 10
	{
		(void)Path;
		(void)Document;
		return 1;
	}

	void AddRef() { RefCount++; }
	void Release();
	// Copies at most NameSize - 1 characters of the name.
	void SetName(const char* InName);

	INT RefCount = 0;
	char Name[NameSize] = {};
	// The pixel height of the font's lines.
	BYTE NominalHeight = 0;
	// Kept from the font's file; the menus do not read them.
	BYTE Metrics[4] = {};
};
