#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "engine/game_engine/EngineClientLink.h"

class UEngine;
class UViewport;
class UInteractionMaster;

// The texture groups a client keeps a detail setting for.
constexpr INT CLIENT_TEXTURE_GROUPS = 8;
// The three upper bytes of a texture group's detail word.
typedef BYTE FClientDetailPad[3];

// The client: the screen side of one boot pass. It keeps the viewports,
// the display settings (brightness, contrast, gamma), the texture detail
// of each texture group, the detail switches the drawing code reads, and
// the profile and save-game manager. This class is abstract; the
// platform's client (UPSPClient, launch/client/) is the one made.
//
// A client installs its link (FEngineClientLink) as the engine's
// ClientLink when it is constructed and takes it away in Destroy.
class UClient : public UObject
{
	DECLARE_CLASS(UClient, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/game_engine/ClientMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	// Valid setting ranges.
	static constexpr FLOAT MaxBrightness = 1.f;
	static constexpr FLOAT MaxContrast = 2.f;
	static constexpr FLOAT MinGamma = 0.5f;
	static constexpr FLOAT MaxGamma = 2.5f;

	UClient();

	// Makes the enumeration "ETextureDetail" and declares the configuration
	// properties on the class.
	static void StaticConstructor(UObject* Defaults);

	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void PostEditChange() override;

	// The client's own operations, in their order.
	virtual void Init(UEngine* InEngine);
	virtual void Flush();
	virtual void UpdateGamma();
	virtual void RestoreGamma();
	virtual void ClientHook5() {}
	virtual void ClientHook6() {}
	virtual void Repaint() {}
	virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
	virtual UViewport* CreateViewport(FName Name)
	{
		(void)Name;
		return nullptr;
	}
	virtual void ClientHook10() {}
	virtual INT ClientHook11() { return 0; }

	// The detail offset of a texture group: its setting minus half the
	// enumeration's count (rounded toward zero).
	INT GetTextureDetailOffset(INT Group) const;
	// The detail setting of a texture group (0 for group 0 and groups
	// outside 0 .. 7).
	INT GetTextureDetail(INT Group) const;

private:
	// Stores a new brightness, contrast or gamma and tells the engine,
	// the configuration and the player.
	void ApplyDisplaySetting(FLOAT& Setting, FLOAT Value, const TCHAR* MessageFormat, bool WholeTenths);
};

// The client's first viewport (the console's only one), or null without a
// client or a viewport.
UViewport* FirstViewportOf(const UClient* Client);

// The client constructed last (null after its Destroy); the texture code
// asks it for texture detail offsets.
extern UClient* CurrentClient;

// Puts the current client's link back as the engine's ClientLink (the
// link pointer stays out of a memory image; the client is in it). Nothing
// without a client.
void ReinstallClientLink();
