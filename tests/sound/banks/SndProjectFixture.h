#pragma once
#include "devkit/sound/SndProjectWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndBankSets.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndToc.h"
#include "tests/sound/banks/SndBankFixture.h"

// The event layer started with "Sound/" as the master directory on the
// host, where the tests write their projects and banks with the devkit's
// writers; the project is unloaded and the language cleared at the end.
class FSndProjectTest : public FSndBankTest
{
protected:
	void TearDown() override
	{
		SND_fn_bUnloadProject();
		SND_fn_vStoreLanguage("");
		FSndBankTest::TearDown();
	}

	std::string SoundFolder() const { return Root + "/host/Sound"; }

	void WriteProject(const FSndProjectWriter& W, const std::string& Name = "QORAudio")
	{
		W.WriteFiles(SoundFolder(), Name);
	}

	// A bank-mode project without banks, loaded: the banks the bank layer's
	// reader then loads have their references resolved by the project's
	// lookups.
	void LoadBankModeProject()
	{
		WriteProject(FSndProjectWriter());
		ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
		ASSERT_NE(SND_fn_pGetBankReader(), nullptr);
	}

public:
	// A bank of silences (resources Ids) and events playing them, in the
	// order given (sorted by id, as the data tools write them).
	static FSndBankWriter SilenceBank(const std::vector<std::pair<DWORD, DWORD>>& EventsAndResources)
	{
		FSndBankWriter B;
		for (const auto& [Event, Resource] : EventsAndResources)
		{
			bool Known = false;
			for (const auto& D : B.Descriptions)
				Known = Known || *(const DWORD*)D.data() == Resource;
			if (!Known)
				B.AddSilence(Resource, 0x10000);
			B.AddEvent(FSndBankWriter::PlayEvent(Event, Resource));
		}
		return B;
	}

protected:
	// Services the queue (pumping reads) until no job is left.
	static void ServiceToEnd()
	{
		for (INT i = 0; i < 100000 && SND_fn_lGetBankQueueLength(); i++)
		{
			SND_fn_vServiceBankRequests();
			SndFilePollAsync();
		}
	}
};
