#pragma once
#include "ui/document/Path.h"

// The game's path: an 8-bit string. Paths name files on the engine's
// file manager; a backslash and a slash both separate folders.
class FMenuPath : public OrvelPath
{
public:
	FMenuPath() = default;
	explicit FMenuPath(const char* InText) { Assign(InText); }
	// The host's own path, used as given.
	void Assign(const char* InText) override
	{
		Text = InText ? InText : "";
		Combined = false;
	}
	// Name relative to the folder of Base: each leading "..\" or "../"
	// climbs one folder while Base still has one; a name that climbs
	// further is kept unchanged. A name beginning with a separator is put
	// right after the folder, any other joined to it with a backslash.
	// The name comes from a document or a font file: the host files open
	// such a path only when it stays on the data device.
	void Combine(const OrvelPath& Base, const char* Name) override;
	void Get(OrvelString& Out) const override { Out = Text; }
	// By the text after the last '.', letter case ignored.
	INT GetFileType() const override;
	// Equal ignoring letter case, or equal exactly with "\" matching "/"
	// (not both at once).
	bool Equals(const char* Other) const override;

	const OrvelString& GetText() const { return Text; }
	// Whether the text holds a name taken from outside (Combine).
	bool IsCombined() const { return Combined; }

private:
	OrvelString Text;
	bool Combined = false;
};
