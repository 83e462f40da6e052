#pragma once
// The checks the settings fuzz target runs on one input; the corpus replay
// test runs the same ones. The input's first byte chooses a host setting
// (QOR_*), the rest up to its first zero byte is the setting's text; the
// setting is read as the program reads it, and the value its reader gives
// must be one the setting can have (a refused text is named and gives the
// default). The setting's own value comes back afterwards.
#include "launch/RepeatableRun.h"
#include "platform/AdhocNet.h"
#include "platform/Display.h"
#include "platform/FileDevices.h"
#include "platform/HostSettings.h"
#include "platform/SaveData.h"
#include "platform/SystemEvents.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace SettingsFuzz
{
	struct FSetting
	{
		const char* Name;
		const char* (*Read)(const char* Text);
	};

	inline const char* InRange(bool Read, int Value, int Min, int Max)
	{
		return Read && (Value < Min || Value > Max) ? "a number outside its range" : nullptr;
	}

	inline const FSetting Settings[] = {
		{"QOR_ADHOC_INSTANCE", [](const char*) { return InRange(true, PlatformAdhocInstance(), 1, 254); }},
		{"QOR_ADHOC_SUBNET",
			[](const char*) -> const char* {
				const uint32_t Ip = PlatformAdhocInstanceIp(5);
				return (Ip >> 24) != 127 || (Ip & 0xFF) != 5 ? "an instance address off the loopback network" : nullptr;
			}},
		{"QOR_LANGUAGE",
			[](const char*) -> const char* {
				int Language = -1;
				const int Got = PlatformGetSystemLanguage(&Language);
				return Got == 0 ? InRange(true, Language, 0, 11) : Got == -1 ? nullptr
																			 : "an answer that is no answer";
			}},
		{"QOR_SAVEDATA_KEY",
			[](const char*) -> const char* {
				uint8_t Key[SAVEDATA_KEY_SIZE + 1];
				Key[SAVEDATA_KEY_SIZE] = 0x5A;
				PlatformSaveDataKey(Key);
				return Key[SAVEDATA_KEY_SIZE] != 0x5A ? "a key longer than a key" : nullptr;
			}},
		{"QOR_SEED",
			[](const char* Text) -> const char* {
				DWORD Seed = 0;
				return ParseSeedText(Text, Seed) && !*Text ? "an empty seed taken" : nullptr;
			}},
		{"QOR_LOCAL_TIME",
			[](const char* Text) -> const char* {
				FPlatformLocalTime T = {};
				if (!ParseLocalTimeText(Text, T))
					return nullptr;
				if (T.Year < 1 || T.Year > 9999 || T.Month < 1 || T.Month > 12 || T.Day < 1 || T.Day > 31 || T.Hour < 0 || T.Hour > 23 ||
					T.Minute < 0 || T.Minute > 59 || T.Second < 0 || T.Second > 59 || T.DayOfWeek < 0 || T.DayOfWeek > 6)
					return "a date or time that does not exist";
				return nullptr;
			}},
		{"QOR_RUN_FRAMES",
			[](const char* Text) {
				INT Frames = 0;
				const bool Read = ParseFrameCountText(Text, Frames);
				return InRange(Read, Frames, 1, INT_MAX);
			}},
		{"QOR_FRAME_EVERY",
			[](const char*) {
				int Every = 0;
				const bool Read = PlatformNumberSetting("QOR_FRAME_EVERY", 1, INT_MAX, Every);
				return InRange(Read, Every, 1, INT_MAX);
			}},
		{"QOR_CPU_MHZ",
			[](const char*) {
				int Mhz = 0;
				const bool Read = PlatformNumberSetting("QOR_CPU_MHZ", 1, 1000, Mhz);
				return InRange(Read, Mhz, 1, 1000);
			}},
		{"QOR_WINDOW",
			[](const char* Text) -> const char* {
				PlatformWindowSettingOn(Text);
				return nullptr;
			}},
		{"QOR_WLAN_SWITCH",
			[](const char* Text) -> const char* {
				return PlatformWlanSwitchOn() != (strcmp(Text, "0") != 0) ? "the switch read otherwise than its text" : nullptr;
			}},
		// The host folder of "host0:": a name in it is looked up there,
		// never outside it.
		{"QOR_HOST0",
			[](const char*) -> const char* {
				PlatformSetDeviceFolder(FILE_DEVICE_HOST0, nullptr);
				FPlatformFileStatus Status;
				PlatformIoGetStatus("host0:/QOR_NO_SUCH_FILE", &Status);
				PlatformDeviceFolderStatus(FILE_DEVICE_HOST0);
				return nullptr;
			}},
	};
	constexpr size_t Count = sizeof(Settings) / sizeof(Settings[0]);
}

// Null when every rule holds, else what broke.
inline const char* RunSettingsFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size < 1)
		return nullptr;
	const SettingsFuzz::FSetting& Setting = SettingsFuzz::Settings[Bytes[0] % SettingsFuzz::Count];
	const std::string Text((const char*)Bytes + 1, strnlen((const char*)Bytes + 1, Size - 1));
	const char* Before = getenv(Setting.Name);
	const std::string Saved = Before ? Before : "";
	setenv(Setting.Name, Text.c_str(), 1);
	const char* Fault = Setting.Read(Text.c_str());
	if (Before)
		setenv(Setting.Name, Saved.c_str(), 1);
	else
		unsetenv(Setting.Name);
	if (strcmp(Setting.Name, "QOR_HOST0") == 0)
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, nullptr);
	return Fault;
}
