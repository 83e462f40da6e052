#pragma once
#include "core/math/Vector.h"
#include "engine/pawn/Player.h"
#include "engine/render/RenderResource.h"
#include "engine/render/RenderTarget.h"

class UCanvas;
class UInput;
class URenderDevice;
class UClient;
class FRenderInterface;
class UViewport;

// What the scene drawing keeps in a viewport between frames: it makes two
// of them on first use; the viewport deletes them (EngineDelete) when it
// goes.
class FViewportDrawState
{
public:
	virtual ~FViewportDrawState() = default;
};
typedef FViewportDrawState* FViewportDrawStatePair[2];
constexpr INT VIEWPORT_VIEW_FIELDS = 7;
typedef INT FViewportViewFields[VIEWPORT_VIEW_FIELDS];

// The frame buffer of a viewport as a render target: its owner's size, a
// cache id made from the owner's object index, revision 1 and the pixel
// format of the owner's colour depth.
class FViewportRenderTarget : public FRenderResource, public FRenderTarget
{
public:
	// The pixel formats of a frame buffer.
	static constexpr INT Format16Bit = 2;
	static constexpr INT Format32Bit = 5;
	// The kind byte of a viewport's cache id.
	static constexpr QWORD CacheKind = 0xE0;

	UViewport* Owner = nullptr;

	QWORD GetCacheId() override;
	INT GetRevision() override { return 1; }
	INT GetWidth() override;
	INT GetHeight() override;
	INT GetFormat();
	FRenderResource* GetRenderResource() { return this; }
	FRenderTarget* GetRenderTarget() { return this; }
};

// The local player's window on the game: a player object that owns the
// drawing canvas, the input object with the key bindings and the render
// device. It tells the render device where a frame begins and ends, hands
// console commands on, and once a frame reads the device's input. This
// class is abstract; the platform's viewport (UPSPViewport, launch/client/)
// is the one made, by its client, whose viewport list it joins.
class UViewport : public UPlayer
{
	DECLARE_CLASS(UViewport, UPlayer, UClient)
public:
#define NATIVE_MEMBER_FILE "engine/game_engine/ViewportMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	// The aspect ratio of the cinematic letterbox at construction.
	static constexpr FLOAT DefaultCinematicRatio = 1.66f;
	// A delta of UpdateInput that asks for no device read.
	static constexpr FLOAT NoDeviceRead = -1.f;

	UViewport();
	~UViewport() override;

	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// UPlayer.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	void UpdateInput(FLOAT DeltaSeconds) override;
	// FOutputDevice: hands the text to the interaction master.
	void Serialize(const TCHAR* Text, EName Event) override;
	void Flush() override {}

	// The viewport's own operations, in their order.
	virtual UBOOL Lock(BYTE* HitData, INT* HitSize);
	virtual void Unlock();
	virtual void Present();
	virtual UBOOL SetMouseCapture(UBOOL On);
	virtual UBOOL IsFullscreen() { return 0; }
	virtual INT ViewportHook9() { return 0; }
	virtual void ViewportHook10() {}
	virtual void ViewportHook11() {}
	virtual void Open(INT A, INT B, INT Width, INT Height)
	{
		(void)A;
		(void)B;
		(void)Width;
		(void)Height;
	}
	virtual void Close() {}
	virtual void ReadInput(FLOAT DeltaSeconds) { (void)DeltaSeconds; }
	virtual INT ViewportQuery15() { return 0; }
	virtual INT ViewportQuery16() { return 0; }
	// The capture-released hook: the game engine's capture notices call it
	// with (1, 1, 1) or (0, 0, 0).
	virtual void CaptureReleased(INT A, INT B, INT C)
	{
		(void)A;
		(void)B;
		(void)C;
	}
	virtual void Repaint(UBOOL Blit) { (void)Blit; }
	virtual void CreateRenderDevice(const TCHAR* ClassPath, INT Width, INT Height, INT Depth)
	{
		(void)ClassPath;
		(void)Width;
		(void)Height;
		(void)Depth;
	}
	virtual FString GetKeyName(INT Key)
	{
		(void)Key;
		return FString();
	}

	// Whether the view actor's render mode is one of the ordinary drawing
	// modes: with a level model that has BSP nodes only 1, 13, 14 and 15;
	// otherwise all but 16, 18, 20, 21, 26, 30, 31 and 34.
	UBOOL IsStandardRenderMode();

	// The owning client (the viewport's outer), or null.
	UClient* GetClient() const;
	// Whether the device's input may be read now (the system state is
	// ready); the platform viewport asks the system state.
	virtual UBOOL InputReady() { return 1; }

protected:
	// The command words of the online build: "INJECT", "NETSPEED" and
	// "LANSPEED". 1 when Cmd was one of them.
	UBOOL ExecNetCommand(const TCHAR* Cmd, FOutputDevice& Ar);
};
