/*
 * Touches each network class through GetClassObject, files the three channel classes in
 * ChannelClassTable by channel type, then hands networking's link to SetNetDriverLink; the
 * returned pointer is null on every call, so it tells the caller nothing.
 */
#include "net/NetClasses.h"
#include "net/NetLink.h"
#include "net/channel/ActorChannel.h"
#include "net/channel/ControlChannel.h"
#include "net/channel/FileChannel.h"
#include "net/connection/ChildConnection.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"
#include "net/demo/DemoPlayPendingLevel.h"
#include "net/demo/DemoRecDriver.h"
#include "net/download/Download.h"
#include "net/login/NetPendingLevel.h"
#include "net/package_map/PackageMapLevel.h"

UClass* RegisterNetClasses()
{
	UChannel::GetClassObject();
	ChannelClassTable[CHANNEL_Control] = UControlChannel::GetClassObject();
	ChannelClassTable[CHANNEL_Actor] = UActorChannel::GetClassObject();
	ChannelClassTable[CHANNEL_File] = UFileChannel::GetClassObject();
	UNetConnection::GetClassObject();
	UChildConnection::GetClassObject();
	UNetDriver::GetClassObject();
	UPackageMapLevel::GetClassObject();
	UPackageMapSrv::GetClassObject();
	UDownload::GetClassObject();
	UChannelDownload::GetClassObject();
	UNetPendingLevel::GetClassObject();
	UDemoRecConnection::GetClassObject();
	UDemoRecDriver::GetClassObject();
	UDemoPlayPendingLevel::GetClassObject();
	// The link is a static object of net/NetLink.cpp, so nothing here owns or frees it.
	SetNetDriverLink(GetNetworkLink());
	return nullptr;
}
