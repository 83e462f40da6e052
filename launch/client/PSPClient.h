#pragma once
#include "engine/game_engine/Client.h"

// The console's client (package "PSPDrv"): the screen is fixed at 480 by
// 272 pixels, it makes the one viewport (UPSPViewport) and draws it once a
// frame.
class UPSPClient : public UClient
{
	DECLARE_CLASS(UPSPClient, UClient, UObject)
public:
	static constexpr INT ScreenWidth = 480;
	static constexpr INT ScreenHeight = 272;

	UPSPClient() {}
	static void StaticConstructor(UObject* Defaults) { (void)Defaults; }

	// UObject.
	// A run that records the linear-load stream (switch "sle") ends the
	// program here, once the stream is complete on disc.
	void Destroy() override;
	void ShutdownAfterError() override;

	// UClient.
	void Init(UEngine* InEngine) override;
	void Repaint() override;
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return UClient::Exec(Cmd, Ar); }
	UViewport* CreateViewport(FName Name) override;
};
