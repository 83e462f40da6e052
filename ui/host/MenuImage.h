#pragma once
#include "ui/base/ClassPool.h"
#include "ui/base/Image.h"

class UTexture;

// The game's menu picture: an engine texture found by the picture's file
// name, not the file itself. Load takes the name after the last backslash
// of the document's folder and the file name, upper case, cut at its last
// ".JPG" (else ".TGA", else ".DDS"): menu\Title.tga is TITLE. The texture
// is one of the loaded ones, else the document's own package's
// ("<document name>_mgm", used only when the document's name is a plain
// name: letters, digits, "_" and "-"), else the interface package's
// ("t_interface_mb.HUD"). The texture is the engine's: nothing is
// released when the picture goes.
class FMenuImage : public OrvelImage
{
	ORVEL_POOLED_CLASS(FMenuImage)
public:
	// With a texture the box and the size become the texture's; without
	// one the box is cleared and the size stays.
	void Load(OrvelProject* Document, const OrvelPath* DocumentPath, const char* FileName) override;
	void DefaultImageChanged(OrvelImage*, OrvelImage*) override {}
	void* GetTexture() override { return Texture; }

	UTexture* Texture = nullptr;
};

// Whether a document's name may name its texture package.
bool IsPlainMenuPackageName(const OrvelString& Name);
