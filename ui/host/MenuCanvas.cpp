/*
 * Connects the menu drawing to the engine's canvas: it finds the batcher, holds the one final
 * blend and the grey untextured material, and turns image paths into texture names to look up. A
 * draw fetches the batcher and the blend, calls PrepareMenuBlend and only then queues its quads.
 * The blend and the grey material are state shared by all menu drawing.
 */
#include "ui/host/MenuCanvas.h"
#include "ui/base/DrawContext.h"
#include "ui/document/Runtime.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/SolidColorTexture.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA UFinalBlend* TheMenuFinalBlend = nullptr;
	// The untextured quads' texel: a neutral grey, which the doubled
	// fragment colour turns back into the vertex colour. Its proxy is kept
	// alive by the root set.
	struct FMenuGreyObjects
	{
		FSolidColorTexture* Grey;
		UProxyBitmapMaterial* Proxy;
	};
	ENGINE_IMAGE_DATA FMenuGreyObjects MenuGrey = {};
	// The engine's loads of package names: as the map loading loads
	// textures.
	constexpr DWORD MenuTextureLoadFlags = 2;
}

FCanvasUtil* GetMenuCanvasBatcher()
{
	OrvelRuntime* Runtime = GetRuntime();
	// The host context is an untyped pointer, so whatever is set there must be a UViewport.
	UViewport* Viewport = Runtime ? (UViewport*)Runtime->GetHostContext() : nullptr;
	UCanvas* Canvas = Viewport ? Viewport->Canvas : nullptr;
	return Canvas ? Canvas->Batcher : nullptr;
}

UFinalBlend* GetMenuFinalBlend() { return TheMenuFinalBlend; }

void SetMenuFinalBlend(UFinalBlend* Blend) { TheMenuFinalBlend = Blend; }

void PrepareMenuBlend(FCanvasUtil& Batcher, UFinalBlend& Blend, BYTE Blending, UMaterial* Material)
{
	OrvelDrawContext* Context = GetDrawContext();
	const bool Changed = Context && Context->Changed;
	if (Blend.Material == Material && Blend.FrameBufferBlending == Blending && !Changed)
		return;
	// Quads already queued point at this same blend object, so they have to be drawn before its
	// fields change.
	Batcher.Flush();
	const bool Masking = Context && Context->GetMaskMode() == ORVEL_MASK_SETMASK;
	// Only the depth-write bit is touched; the other flags stay as the blend's maker set them.
	Blend.BlendFlags = Masking ? (Blend.BlendFlags | UFinalBlend::bWriteDepth) : (Blend.BlendFlags & ~UFinalBlend::bWriteDepth);
	Blend.FrameBufferBlending = Blending;
	Blend.Material = Material;
	// Cleared once the new state is taken over, so that the next draw with the same material and
	// blending joins this batch.
	if (Context)
		Context->Changed = 0;
}

UMaterial* GetMenuUntexturedMaterial()
{
	// Objects of an object system that has since gone are made again.
	if (UObject::IsValidObject(MenuGrey.Proxy) && MenuGrey.Proxy->IsA(UProxyBitmapMaterial::GetClassObject()))
		return MenuGrey.Proxy;
	UClass* ProxyClass = UProxyBitmapMaterial::GetClassObject();
	UProxyBitmapMaterial* Proxy = ProxyClass ? (UProxyBitmapMaterial*)UObject::ConstructObject(ProxyClass, UObject::GetTransientPackage(), FName(), 0) : nullptr;
	if (!Proxy)
		return nullptr;
	FSolidColorTexture* Grey = new (EC_EngineNew) FSolidColorTexture(0xFF7F7F7F);
	SetProxyTexture(Proxy, Grey);
	UObject::AddToRoot(Proxy);
	// Stored only when the proxy is complete, so a failed construction above is tried again at the
	// next call.
	MenuGrey = FMenuGreyObjects{Grey, Proxy};
	return Proxy;
}

// With the endings ".TGA" and ".DDS", "ui\hud\logo.tga" becomes "LOGO". Endings must be given in
// upper case, since they are searched for after the name is raised. An ending is found anywhere in
// the name, and everything from it on is dropped.
OrvelString MenuTextureName(const OrvelString& Path, std::initializer_list<const char*> Endings)
{
	const size_t Slash = Path.rfind('\\');
	OrvelString Name = Slash == OrvelString::npos ? Path : Path.substr(Slash + 1);
	for (char& C : Name)
		if (C >= 'a' && C <= 'z')
			C = (char)(C - 'a' + 'A');
	for (const char* Ending : Endings)
	{
		const size_t Cut = Name.rfind(Ending);
		if (Cut != OrvelString::npos)
		{
			Name.resize(Cut);
			break;
		}
	}
	return Name;
}

UTexture* FindMenuTexture(const OrvelString& Name)
{
	if (Name.empty() || Name.size() > MENU_TEXTURE_NAME_ROOM)
		return nullptr;
	return Cast<UTexture>(UObject::FindObjectByName(UTexture::GetClassObject(), ANY_PACKAGE, Name.c_str()));
}

UTexture* LoadMenuTexture(const char* Package, const OrvelString& Name)
{
	OrvelString Qualified = Package;
	Qualified += '.';
	Qualified += Name;
	// The limit covers the package and the dot too: the package "hud" leaves 251 of the 255
	// characters for the name.
	if (Name.empty() || Qualified.size() > MENU_QUALIFIED_NAME_ROOM)
		return nullptr;
	return Cast<UTexture>(UObject::LoadObjectByName(UTexture::GetClassObject(), nullptr, Qualified.c_str(), nullptr, MenuTextureLoadFlags));
}
