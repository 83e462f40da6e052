/*
 * Registers the picture material classes and their native member lists, and turns a pixel format
 * code into its display name.
 */
#include "engine/render/BitmapMaterial.h"

IMPLEMENT_CLASS(UBitmapMaterial, "Engine", "BitmapMaterial", CF_Abstract)
IMPLEMENT_CLASS(UProxyBitmapMaterial, "Engine", "ProxyBitmapMaterial", 0)
IMPLEMENT_CLASS(UTexCoordMaterial, "Engine", "TexCoordMaterial", 0)
IMPLEMENT_CLASS(UVertexColor, "Engine", "VertexColor", 0)

#define NATIVE_MEMBER_CLASS UBitmapMaterial
#define NATIVE_MEMBER_NAME "BitmapMaterial"
#define NATIVE_MEMBER_FILE "engine/render/BitmapMaterialMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UProxyBitmapMaterial
#define NATIVE_MEMBER_NAME "ProxyBitmapMaterial"
#define NATIVE_MEMBER_FILE "engine/render/ProxyBitmapMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexCoordMaterial
#define NATIVE_MEMBER_NAME "TexCoordMaterial"
#define NATIVE_MEMBER_FILE "engine/render/TexCoordMaterialMembers.inc"
#include "core/object/NativeMemberRows.inc"

EMPTY_NATIVE_MEMBER_LIST(UVertexColor, "VertexColor")

const TCHAR* TextureFormatName(BYTE Format)
{
	// Indexed by the ETextureFormat value, so the order is fixed; the "?" entries at 6 and 17 hold
	// the places of codes the enum leaves out.
	static const TCHAR* const Names[] = {"P8", "RGBA7", "RGB16", "DXT1", "RGB8", "RGBA8", "?", "DXT3", "DXT5", "L8", "G16",
		"RRRGGGBBB", "A8", "AL8", "DXT1A", "KVO-RGBA32_4", "KVO-RGBA32_8", "?", "KVO-P4"};
	// The table has 19 entries: code 18 gives "KVO-P4", while 19 and above give "?" instead of
	// reading past the end.
	return Format < sizeof(Names) / sizeof(Names[0]) ? Names[Format] : "?";
}
