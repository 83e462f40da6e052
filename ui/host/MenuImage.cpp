/*
 * Resolves a picture's file name to an engine texture and takes the picture's box and size from
 * it. Load builds one lookup name from folder and file name, then tries its sources in turn and
 * stops at the first hit; IsPlainMenuPackageName decides whether the document's own package is
 * among them.
 */
#include "ui/host/MenuImage.h"
#include "ui/base/Saturate.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/host/MenuCanvas.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(FMenuImage);

bool IsPlainMenuPackageName(const OrvelString& Name)
{
	if (Name.empty())
		return false;
	for (char C : Name)
		if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-'))
			return false;
	return true;
}

void FMenuImage::Load(OrvelProject* Document, const OrvelPath* DocumentPath, const char* FileName)
{
	OrvelString Path = OrvelPathText(DocumentPath);
	// Folder menu and file Title.tga need the backslash between them; \Title.tga brings its own.
	if (FileName && *FileName && *FileName != '\\')
		Path += '\\';
	if (FileName)
		Path += FileName;
	// Cleared first, so a picture loaded again does not keep its earlier texture when the new name
	// is not found.
	Texture = nullptr;
	// A name longer than the lookups take is not looked up at all.
	if (Path.size() <= MENU_TEXTURE_NAME_ROOM)
	{
		const OrvelString Name = MenuTextureName(Path, {".JPG", ".TGA", ".DDS"});
		Texture = FindMenuTexture(Name);
		if (!Texture && Document && IsPlainMenuPackageName(Document->GetName()))
			Texture = LoadMenuTexture((Document->GetName() + "_mgm").c_str(), Name);
		if (!Texture)
			Texture = LoadMenuTexture("t_interface_mb", OrvelString("HUD.") + Name);
	}
	if (Texture)
	{
		const SWORD Width = OrvelClampS16(Texture->GetUSize()), Height = OrvelClampS16(Texture->GetVSize());
		TexelLeft = 0;
		TexelRight = Width;
		TexelTop = 0;
		TexelBottom = Height;
		TextureWidth = Width;
		TextureHeight = Height;
	}
	else
		TexelLeft = TexelRight = TexelTop = TexelBottom = 0;
}
