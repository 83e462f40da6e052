#include "launch/client/PSPClient.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "core/files/LinearLoad.h"
#include "engine/game_engine/Engine.h"
#include "launch/client/PSPViewport.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_CLASS_FULL(UPSPClient, "PSPDrv", "PSPClient", CF_Config | CF_Transient, "System", &UPSPClient::StaticConstructor)

namespace
{
	// The object's shutdown after an error, once.
	void ShutdownOnce(UObject* Object)
	{
		if (Object && !(Object->Flags & OF_ErrorShutdownDone))
		{
			Object->Flags |= OF_ErrorShutdownDone;
			Object->ShutdownAfterError();
		}
	}
}

void UPSPClient::Init(UEngine* InEngine)
{
	UClient::Init(InEngine);
	WindowedViewportX = FullscreenViewportX = ScreenWidth;
	WindowedViewportY = FullscreenViewportY = ScreenHeight;
}

void UPSPClient::Repaint()
{
	if (Viewports.Num > 0)
		if (UPSPViewport* Viewport = Cast<UPSPViewport>(Viewports[0]))
			Viewport->Repaint(1);
}

UViewport* UPSPClient::CreateViewport(FName Name)
{
	return (UViewport*)ConstructObject(UPSPViewport::GetClassObject(), this, Name);
}

void UPSPClient::Destroy()
{
	if (ParseSwitch(GetCommandLineText(), "sle"))
	{
		// The recording is only whole once its writer is closed and what
		// the log holds is written out: nothing else runs after this.
		CloseLinearLoadStreams();
		if (GlobalLog)
			GlobalLog->Flush();
		fflush(nullptr);
		exit(0);
	}
	UClient::Destroy();
}

void UPSPClient::ShutdownAfterError()
{
	if (Engine)
		ShutdownOnce((UObject*)Engine->Audio);
	for (INT i = Viewports.Num - 1; i >= 0; i--)
		ShutdownOnce(Viewports[i]);
	UClient::ShutdownAfterError();
}
