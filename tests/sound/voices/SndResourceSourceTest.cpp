#include "SndVoiceFixture.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndResourceSource.h"

#include <cmath>

namespace
{
	std::vector<SWORD> Ramp(INT Frames, INT Channels)
	{
		std::vector<SWORD> V;
		for (INT i = 0; i < Frames; i++)
			for (INT c = 0; c < Channels; c++)
				V.push_back((SWORD)(c == 0 ? i * 37 - 9000 : 7000 - i * 23));
		return V;
	}

	// The gain stage's integer formula, within the last bit its blocked
	// path may round differently.
	void ExpectScaled(INT Got, INT In, SndFixed Gain, size_t Where)
	{
		const INT Want = (In * (Gain >> 2)) >> 14;
		ASSERT_LE(std::abs(Got - Want), 1) << "frame " << Where << ": in " << In;
	}
}

using FSndResourceSource = FSndVoiceTest;

TEST_F(FSndResourceSource, SamplesPlayAtTheirGainsAndRates)
{
	// Mono at half the output rate, -6 dB, pan 32: the half-step
	// interpolation of the data times each side's gain.
	const std::vector<SWORD> Mono = Ramp(400, 1);
	SndResource Half = Sample(0x10001, SndWritePcm16(Mono), 22050, 1);
	CResourceSource* Source = nullptr;
	const SndFixed Volume = -6 * 65536;
	ASSERT_EQ(CreateResourceSource(&Source, Half.Sample.Location, OUTPUT, &Half, Params2D(Volume, 32)), 0);
	SndFixed LeftDb, RightDb;
	SND_fn_vGetStereoVolumes(Volume, 32, &LeftDb, &RightDb);
	EXPECT_EQ(LeftDb, Volume);
	EXPECT_NEAR(RightDb / 65536.0, -12.02, 0.01);
	const SndFixed Left = SND_fn_xDbToLinear16(LeftDb), Right = SND_fn_xDbToLinear16(RightDb);
	const std::vector<SWORD> Out = Pull(Source->GetOutput(), 700);
	ASSERT_GE(Out.size(), 700u * 2);
	const std::vector<INT> In(Mono.begin(), Mono.end());
	for (size_t f = 0; f < 700; f++)
	{
		const size_t K = f / 2;
		const INT Interpolated = f % 2 == 0 ? In[K] : In[K] + ((In[K + 1] - In[K]) >> 1);
		ExpectScaled(Out[2 * f], Interpolated, Left, f);
		ExpectScaled(Out[2 * f + 1], Interpolated, Right, f);
	}
	DestroyResourceSource(&Source);
	EXPECT_EQ(Source, nullptr);

	// At the output rate, 0 dB and centred, the data comes out unchanged on
	// both sides; a stereo sample keeps its channels.
	const std::vector<SWORD> Full = Ramp(1000, 1);
	SndResource Same = Sample(0x10002, SndWritePcm16(Full), 44100, 1);
	ASSERT_EQ(CreateResourceSource(&Source, Same.Sample.Location, OUTPUT, &Same, Params2D(0, 64)), 0);
	std::vector<SWORD> Flat = Pull(Source->GetOutput(), 2000);
	ASSERT_EQ(Flat.size(), 2000u);
	for (size_t f = 0; f < 1000; f++)
	{
		ASSERT_EQ(Flat[2 * f], Full[f]) << f;
		ASSERT_EQ(Flat[2 * f + 1], Full[f]) << f;
	}
	DestroyResourceSource(&Source);

	const std::vector<SWORD> Both = Ramp(1000, 2);
	SndResource Stereo = Sample(0x10003, SndWritePcm16(Both), 44100, 2);
	ASSERT_EQ(CreateResourceSource(&Source, Stereo.Sample.Location, OUTPUT, &Stereo, Params2D(0, 64)), 0);
	Flat = Pull(Source->GetOutput(), 2000);
	ASSERT_EQ(Flat, Both);
	DestroyResourceSource(&Source);
}

TEST_F(FSndResourceSource, ParametersClampAndRefusals)
{
	CSndReportRecorder Recorder;
	const std::vector<BYTE> Bytes = SndWritePcm16(Ramp(100, 1));
	SndResource Streamed = Sample(0x20001, Bytes, 44100, 1);
	Streamed.Sample.Streamed = 1; // its data still in memory: the clamp is the source's
	Streamed.VolumeOffset = -200 * 65536;
	Snd3DParams Fast = Params2D(0, 64);
	Fast.Pitch = 0x18000;
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, Streamed.Sample.Location, OUTPUT, &Streamed, Fast), 0);
	EXPECT_EQ(Recorder.Count(29, "Pitch factor cannot be greater than 1.0 for streamed resource 0x20001.\nPitch ratio will be clamp to 1.0)"), 1);
	const CDecoderChain* Chain = static_cast<CSampleSource*>(Source)->GetChain();
	EXPECT_EQ(Chain->Resampler->GetDynamicPitch(), 4096u);
	SndFixed L = 1, R = 1;
	Chain->GainStage->GetGains(&L, &R);
	EXPECT_EQ(L, SND_fn_xDbToLinear16(SND_DB_FLOOR));
	EXPECT_EQ(R, SND_fn_xDbToLinear16(SND_DB_FLOOR));
	DestroyResourceSource(&Source);

	// Unknown types, a null resource, a format the chain cannot take, an
	// unknown decoder type: nothing is made.
	SndResource Plain = Sample(0x20002, Bytes, 44100, 1);
	for (INT Type : {0, 3, 6, 7, 9})
	{
		SndResource Other = Plain;
		Other.Type = Type;
		EXPECT_EQ(CreateResourceSource(&Source, Other.Sample.Location, OUTPUT, &Other, Params2D(0, 64)), -1) << Type;
	}
	EXPECT_EQ(CreateResourceSource(&Source, Plain.Sample.Location, OUTPUT, nullptr, Params2D(0, 64)), -1);
	EXPECT_EQ(CreateResourceSource(&Source, Plain.Sample.Location, {SND_KIND_CODED, 16, 2, 44100}, &Plain, Params2D(0, 64)), -1);
	SndResource Six = Plain;
	Six.Sample.Channels = 6;
	EXPECT_EQ(CreateResourceSource(&Source, Six.Sample.Location, OUTPUT, &Six, Params2D(0, 64)), -1);
	SndResource BadCoding = Plain;
	BadCoding.Sample.Coding = 77;
	EXPECT_EQ(CreateResourceSource(&Source, BadCoding.Sample.Location, OUTPUT, &BadCoding, Params2D(0, 64)), -1);
	EXPECT_EQ(Source, nullptr);
}

TEST_F(FSndResourceSource, SwitchesKeepWhatTheNextPartCanUse)
{
	SndResource Mono = Sample(0x30001, SndWritePcm16(Ramp(300, 1)), 44100, 1);
	const std::vector<SWORD> Both = Ramp(300, 2);
	SndResource Stereo = Sample(0x30002, SndWritePcm16(Both), 44100, 2);
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, Mono.Sample.Location, OUTPUT, &Mono, Params2D(0, 64)), 0);
	CSampleSource* Samples = static_cast<CSampleSource*>(Source);
	const CDecoderChain* Chain = Samples->GetChain();
	TDecoder* Decoder = Chain->Decoder;
	TGainStage* Gain = Chain->GainStage;
	TFader* Fader = Chain->Fader;
	Chain->Resampler->EnableFastKernels(0); // a fresh resampler has them on
	Pull(Source->GetOutput(), 300);

	// Memory data shares the location's first word: prepared in place.
	ASSERT_EQ(Source->PrepareNext(Stereo.Sample.Location, &Stereo), 1);
	EXPECT_EQ(Samples->GetNextDataSource(), nullptr);
	ASSERT_EQ(Source->SwitchToNext(Stereo.Sample.Location, &Stereo), 1);
	Chain = Samples->GetChain();
	EXPECT_EQ(Chain->Decoder, Decoder);
	EXPECT_EQ(Chain->GainStage, Gain);
	EXPECT_EQ(Chain->Fader, Fader);
	EXPECT_EQ(Chain->Resampler->FastKernelsEnabled(), 1);
	EXPECT_EQ(Chain->InputFormat.Channels, 2);
	EXPECT_EQ(Source->Resource, &Stereo);
	Source->SetParams(Params2D(0, 64));
	EXPECT_EQ(Pull(Source->GetOutput(), 300), Both);

	// Another type of data: the decoder is made again.
	const FSndCoded Ima = SndWriteImaAdpcm(Ramp(300, 1), 1);
	SndResource Coded = Sample(0x30003, Ima.Bytes, 44100, 1, SND_DECODER_IMA_ADPCM);
	ASSERT_EQ(Source->PrepareNext(Coded.Sample.Location, &Coded), 1);
	ASSERT_EQ(Source->SwitchToNext(Coded.Sample.Location, &Coded), 1);
	Chain = Samples->GetChain();
	EXPECT_EQ(Chain->DecoderType, SND_DECODER_IMA_ADPCM);
	Source->SetParams(Params2D(0, 64));
	const std::vector<SWORD> Out = Pull(Source->GetOutput(), 300);
	ASSERT_EQ(Out.size(), Ima.Reconstruction.size() * 2);
	for (size_t f = 0; f < Ima.Reconstruction.size(); f++)
		ASSERT_EQ(Out[2 * f], Ima.Reconstruction[f]) << f;

	// A location with another first word opens a second data source.
	SndDataLocation Other = Mono.Sample.Location;
	Other.Words[0] = 1;
	strcpy((char*)&Other.Words[1], "absent.raw");
	EXPECT_EQ(Source->PrepareNext(Other, &Mono), 0); // no streaming has begun
	EXPECT_EQ(Samples->GetNextDataSource(), nullptr);
	DestroyResourceSource(&Source);
}

TEST_F(FSndResourceSource, BlankPartsLetTheirTimePass)
{
	SndResource None = Blank(0x40001, 0);
	CResourceSource* Source = nullptr;
	EXPECT_EQ(CreateResourceSource(&Source, {}, OUTPUT, &None, Params2D(0, 64)), -1);

	SndResource Second = Blank(0x40002, SND_FIXED_ONE);
	ASSERT_EQ(CreateResourceSource(&Source, {}, OUTPUT, &Second, Params2D(0, 64)), 0);
	std::vector<INT> Codes;
	SWORD Buffer[2048];
	std::fill(std::begin(Buffer), std::end(Buffer), (SWORD)0x1234);
	INT Frames = 0, Total = 0;
	for (;;)
	{
		SndRequest Request = {1024, Buffer};
		const INT Code = Source->GetOutput()->GetData(Request, &Frames, nullptr);
		Codes.push_back(Code);
		Total += Frames;
		if (Code != C_SILENT && Code != C_SILENT_STREAM_SWITCHED)
			break;
	}
	for (SWORD S : Buffer)
		ASSERT_EQ(S, 0x1234);
	// 43 blocks pass before the 44th would cross the end; less than 0.5 s
	// is left after block 22.
	ASSERT_EQ(Codes.size(), 44u);
	for (size_t i = 0; i < 43; i++)
		EXPECT_EQ(Codes[i], i == 21 ? C_SILENT_STREAM_SWITCHED : C_SILENT) << i;
	EXPECT_EQ(Codes[43], C_SILENT_END_OF_STREAM);
	// The 16.16 block lengths fall a little short, so the part runs a few
	// frames over its second; the last block brings only what is left.
	EXPECT_GE(Total, 44100);
	EXPECT_LT(Total, 44100 + 64);
	EXPECT_EQ(Source->GetPos(), SND_FINISHED_TIME);
	EXPECT_EQ(Source->IsFinished(), 1);

	// A switch makes a fresh blank of the next length.
	SndResource Third = Blank(0x40003, SND_FIXED_ONE / 4);
	ASSERT_EQ(Source->SwitchToNext({}, &Third), 1);
	EXPECT_EQ(Source->GetPos(), 0);
	EXPECT_EQ(Source->IsFinished(), 0);
	DestroyResourceSource(&Source);
}
