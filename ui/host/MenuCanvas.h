#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

#include <initializer_list>

class FCanvasUtil;
class UFinalBlend;
class UMaterial;
class UTexture;

// What the game's menu drawing reaches of the engine: the canvas batcher
// of the host's viewport, the menus' one final blend, and textures by
// name.

// The batcher of the canvas of the viewport the menu manager handed to
// the runtime (FMenuRuntime::SetHostContext); null without a runtime, a
// context, a canvas or a batcher, and then the menus draw nothing.
FCanvasUtil* GetMenuCanvasBatcher();

// The final blend all menu drawing goes through. The menu manager makes
// it and sets it here (tests set their own); the drawing sets its
// material, frame-buffer blending and depth-write bit.
UFinalBlend* GetMenuFinalBlend();
void SetMenuFinalBlend(UFinalBlend* Blend);

// Points the final blend at Material with the frame-buffer blending,
// flushing the batch first, when either differs or the draw context's
// state changed since (its changed flag, cleared here); the depth-write
// bit is set while the draw context's mask mode is SETMASK. Runs of
// draws with one material and blending so stay in one batch.
void PrepareMenuBlend(FCanvasUtil& Batcher, UFinalBlend& Blend, BYTE Blending, UMaterial* Material);
// The texture the menus' untextured quads are drawn with: one neutral grey
// texel, which the doubled fragment colour turns back into the quad's own
// colour; made on first use (again in a fresh object system), null while
// the material classes are not registered.
UMaterial* GetMenuUntexturedMaterial();
// The frame-buffer blending of alpha-blended drawing (texts, and images
// of most blend modes).
constexpr BYTE MENU_ALPHA_BLENDING = 2;

// The longest texture name looked up, and the longest package-qualified
// one: a longer name is not looked up (rather than cut into another).
constexpr size_t MENU_TEXTURE_NAME_ROOM = 1023;
constexpr size_t MENU_QUALIFIED_NAME_ROOM = 255;

// The file name part of Path (after its last backslash), upper case,
// cut at the last of the endings given in turn (the first found wins).
OrvelString MenuTextureName(const OrvelString& Path, std::initializer_list<const char*> Endings);
// A texture of the name among those loaded; null for none (or a name
// longer than MENU_TEXTURE_NAME_ROOM).
UTexture* FindMenuTexture(const OrvelString& Name);
// The texture Package.Name (Name may hold a group: "hud.MENU_0") loaded
// from the engine's packages; null when it does not load or the
// qualified name is longer than MENU_QUALIFIED_NAME_ROOM.
UTexture* LoadMenuTexture(const char* Package, const OrvelString& Name);
