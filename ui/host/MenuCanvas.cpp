#include "ui/host/MenuCanvas.h"
#include "ui/document/Runtime.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA UFinalBlend* TheMenuFinalBlend = nullptr;
	// The engine's loads of package names: as the map loading loads
	// textures.
	constexpr DWORD MenuTextureLoadFlags = 2;
}

FCanvasUtil* GetMenuCanvasBatcher()
{
	OrvelRuntime* Runtime = GetRuntime();
	UViewport* Viewport = Runtime ? (UViewport*)Runtime->GetHostContext() : nullptr;
	UCanvas* Canvas = Viewport ? Viewport->Canvas : nullptr;
	return Canvas ? Canvas->Batcher : nullptr;
}

UFinalBlend* GetMenuFinalBlend() { return TheMenuFinalBlend; }

void SetMenuFinalBlend(UFinalBlend* Blend) { TheMenuFinalBlend = Blend; }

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
	if (Name.empty() || Qualified.size() > MENU_QUALIFIED_NAME_ROOM)
		return nullptr;
	return Cast<UTexture>(UObject::LoadObjectByName(UTexture::GetClassObject(), nullptr, Qualified.c_str(), nullptr, MenuTextureLoadFlags));
}
