#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/tools/SndResampler.h"
#include "tests/sound/tools/SndTestTools.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
	struct FResampleFixture
	{
		TLinearResampler* Resampler = nullptr;
		TTestSource Source;

		FResampleFixture(INT InputRate, std::function<SWORD(INT, INT)> Sample, INT Channels = 1)
			: Source({SND_KIND_PCM, 16, Channels, InputRate}, std::move(Sample))
		{
			EXPECT_EQ(TLinearResampler::Create(&Resampler, {SND_KIND_PCM, 16, Channels, 44100}), 0);
			EXPECT_EQ(Resampler->AttachInput(&Source), 0);
		}
		~FResampleFixture() { TLinearResampler::Destroy(&Resampler); }

		INT Block(INT Count, std::vector<SWORD>& Out, INT* Produced)
		{
			Out.assign((size_t)Count * 2, (SWORD)0x5555); // room for stereo
			SndRequest Request = {Count, Out.data()};
			return Resampler->GetData(Request, Produced, nullptr);
		}
	};

	// The input frames the source gives, from frame 0.
	std::vector<SWORD> SourceFrames(const std::function<SWORD(INT, INT)>& Sample, INT Count)
	{
		std::vector<SWORD> V((size_t)Count);
		for (INT i = 0; i < Count; i++)
			V[(size_t)i] = Sample(i, 0);
		return V;
	}

	// Linear interpolation at a 20.12 position, by the integer formula.
	INT InterpolateFixed(const std::vector<SWORD>& In, uint64_t Position)
	{
		const size_t P = (size_t)(Position >> 12);
		const INT Frac = (INT)(Position & 4095);
		return In[P] + (((In[P + 1] - In[P]) * Frac) >> 12);
	}

	double InterpolateExact(const std::vector<SWORD>& In, double Position)
	{
		const size_t P = (size_t)Position;
		return In[P] + (In[P + 1] - In[P]) * (Position - (double)P);
	}

	// The bin with the most energy in a 4,096-point spectrum (radix 2).
	size_t PeakBin(const std::vector<SWORD>& Samples)
	{
		const size_t N = 4096;
		std::vector<std::complex<double>> X(N);
		for (size_t i = 0; i < N; i++)
		{
			size_t R = 0;
			for (size_t b = 0; b < 12; b++)
				R |= ((i >> b) & 1) << (11 - b);
			X[R] = Samples[i];
		}
		for (size_t Len = 2; Len <= N; Len <<= 1)
		{
			const std::complex<double> W = std::polar(1.0, -2.0 * M_PI / (double)Len);
			for (size_t i = 0; i < N; i += Len)
			{
				std::complex<double> Wk = 1.0;
				for (size_t k = 0; k < Len / 2; k++, Wk *= W)
				{
					const std::complex<double> A = X[i + k], B = X[i + k + Len / 2] * Wk;
					X[i + k] = A + B;
					X[i + k + Len / 2] = A - B;
				}
			}
		}
		size_t Best = 1;
		for (size_t k = 1; k < N / 2; k++)
			if (std::abs(X[k]) > std::abs(X[Best]))
				Best = k;
		return Best;
	}
}

TEST(SndResampler, KernelsBySampleAndBySpectrum)
{
	struct FCase
	{
		INT Rate;
		INT Kernel;
		DWORD Step;
		INT Tolerance; // against the interpolation at the kernel's positions
	};
	const INT Count = 4096;
	for (const FCase& C : std::vector<FCase>{{22050, SND_KERNEL_HALF_STEP, 2048, 0}, {11025, SND_KERNEL_QUARTER_STEP, 1024, 2},
			 {35280, SND_KERNEL_FOUR_FIFTHS, 3276, 2}, {32000, SND_KERNEL_LINEAR, 2972, 0}, {88200, SND_KERNEL_INTEGER_STEP, 8192, 0}})
	{
		const auto Sine = SndSine(1000.0, C.Rate, 20000.0);
		FResampleFixture F(C.Rate, Sine);
		EXPECT_EQ(F.Resampler->GetStep(), C.Step) << C.Rate;
		std::vector<SWORD> Out;
		INT Produced = 0;
		ASSERT_EQ(F.Block(Count, Out, &Produced), C_OK);
		EXPECT_EQ(Produced, Count);
		EXPECT_EQ(F.Resampler->LastKernel(), C.Kernel) << C.Rate;
		// The input gave exactly the frames the block needs.
		ASSERT_EQ(F.Source.Asked.size(), 1u);
		const INT Needed = (INT)(((uint64_t)C.Step * Count) >> 12) + 1 + (((uint64_t)C.Step * Count) % 4096 != 0);
		EXPECT_EQ(F.Source.Asked[0], Needed) << C.Rate;
		const std::vector<SWORD> In = SourceFrames(Sine, Needed + 1);
		for (INT i = 0; i < Count; i++)
		{
			// The kernel's read positions: the 0.8 kernel's groups step by
			// exactly 0.8 frames from frame 0 and the frames after the last
			// group by 3277/4096; the others step by the step.
			// The 0.8 kernel's positions run ahead of the count worked out
			// at 3276/4096 a frame: its last frame reads one input frame
			// past those the block asked for, which the check leaves out.
			double Want;
			if (C.Kernel == SND_KERNEL_FOUR_FIFTHS && i < Count / 20 * 20)
				Want = std::floor(InterpolateExact(In, 16.0 * (i / 20) + 0.8 * (i % 20)) + 1e-9);
			else if (C.Kernel == SND_KERNEL_FOUR_FIFTHS)
			{
				const uint64_t P = (uint64_t)(Count / 20) * 16 * 4096 + (uint64_t)(i - Count / 20 * 20) * 3277;
				if ((P >> 12) + 1 >= (uint64_t)Needed)
				{
					EXPECT_EQ(i, Count - 1);
					continue;
				}
				Want = InterpolateFixed(In, P);
			}
			else
				Want = InterpolateFixed(In, (uint64_t)i * C.Step);
			ASSERT_LE(std::abs(Out[(size_t)i] - Want), C.Tolerance) << C.Rate << " Hz, frame " << i;
		}
		// 1 kHz is bin 92.9 of 4,096 at 44,100 Hz.
		const size_t Peak = PeakBin(Out);
		EXPECT_GE(Peak, 92u) << C.Rate;
		EXPECT_LE(Peak, 94u) << C.Rate;
	}
}

TEST(SndResampler, LinearBlocksJoinWithoutASeam)
{
	// Stereo, at a step the general kernel serves, also after a pitch
	// change: two blocks of N give the samples of one block of 2N.
	for (SndFixed Pitch : {0x10000, 0x11000, 0x1C000})
	{
		const auto Sine = SndSine(440.0, 32000, 12000.0);
		auto Sample = [Sine](INT F, INT C) { return (SWORD)(C == 0 ? Sine(F, 0) : F * 3 - 5000); };
		FResampleFixture One(32000, Sample, 2), Two(32000, Sample, 2);
		One.Resampler->SetDynamicPitch(Pitch);
		Two.Resampler->SetDynamicPitch(Pitch);
		std::vector<SWORD> Whole, A, B;
		INT Produced = 0;
		One.Block(1000, Whole, &Produced);
		EXPECT_EQ(One.Resampler->LastKernel(), SND_KERNEL_LINEAR);
		Two.Block(500, A, &Produced);
		Two.Block(500, B, &Produced);
		EXPECT_EQ(Produced, 500);
		for (size_t i = 0; i < 1000; i++)
			ASSERT_EQ(Whole[i], A[i]) << Pitch << " sample " << i;
		for (size_t i = 0; i < 1000; i++)
			ASSERT_EQ(Whole[1000 + i], B[i]) << Pitch << " sample " << 1000 + i;
		// The input was asked for exactly the frames behind the history.
		EXPECT_EQ(One.Source.Position, Two.Source.Position);
	}
}

TEST(SndResampler, RatiosPitchesAndFastKernels)
{
	struct FCase
	{
		INT Rate;
		SndFixed Ratio;
		DWORD Step;
		INT Fast;
	};
	// Ratios within 1200/65536 of 0.8 snap to 52429.
	for (const FCase& C : std::vector<FCase>{{35280, 52429, 3276, 0}, {35000, 52429, 3276, 0}, {34000, 50526, 3157, 0},
			 {22050, 32768, 2048, 1}, {11025, 16384, 1024, 1}, {88200, 131072, 8192, 1}, {44100, 65536, 4096, 1}, {48000, 71331, 4458, 0}})
	{
		FResampleFixture F(C.Rate, SndConstant(1));
		EXPECT_EQ(F.Resampler->GetBaseRatio(), C.Ratio) << C.Rate;
		EXPECT_EQ(F.Resampler->GetStep(), C.Step) << C.Rate;
		EXPECT_EQ(F.Resampler->FastKernelsEnabled(), C.Fast) << C.Rate;
	}

	// Twice the rate: every second frame copied by the integer kernel; a
	// pitch change turns it off (the general kernel gives the same frames)
	// until EnableFastKernels(1).
	FResampleFixture F(88200, SndRamp(0, 1));
	std::vector<SWORD> Out;
	INT Produced = 0;
	F.Block(64, Out, &Produced);
	EXPECT_EQ(F.Resampler->LastKernel(), SND_KERNEL_INTEGER_STEP);
	for (INT i = 0; i < 64; i++)
		ASSERT_EQ(Out[(size_t)i], 2 * i);
	F.Resampler->SetDynamicPitch(0x10000);
	EXPECT_EQ(F.Resampler->GetStep(), 8192u);
	EXPECT_EQ(F.Resampler->FastKernelsEnabled(), 0);
	F.Block(64, Out, &Produced);
	EXPECT_EQ(F.Resampler->LastKernel(), SND_KERNEL_LINEAR);
	for (INT i = 0; i < 64; i++)
		ASSERT_EQ(Out[(size_t)i], 128 + 2 * i);
	EXPECT_EQ(F.Resampler->EnableFastKernels(1), 1);
	F.Block(64, Out, &Produced);
	EXPECT_EQ(F.Resampler->LastKernel(), SND_KERNEL_INTEGER_STEP);
	EXPECT_EQ(Out[0], 256);
	// Step 8704 x ratio 2.0 is no whole step: refused, and off.
	F.Resampler->SetDynamicPitch(0x11000);
	EXPECT_EQ(F.Resampler->EnableFastKernels(1), 0);
	EXPECT_EQ(F.Resampler->EnableFastKernels(7), 1);
	EXPECT_EQ(F.Resampler->FastKernelsEnabled(), 7);

	// Out of range: one break of code 29 per call, clamped to 128 and 0.008.
	FResampleFixture G(44100, SndRamp(0, 1));
	CSndReportRecorder Reports;
	G.Resampler->SetDynamicPitch(200 * 0x10000);
	G.Resampler->SetDynamicPitch(200 * 0x10000);
	EXPECT_EQ(Reports.Count(29, "Dynamic Pitch is too high or too low."), 2);
	EXPECT_EQ(Reports.Total(), 2);
	EXPECT_EQ(G.Resampler->GetDynamicPitch(), 128u * 4096);
	EXPECT_EQ(G.Resampler->GetStep(), 128u * 4096);
	G.Block(16, Out, &Produced);
	EXPECT_EQ(Produced, 16);
	for (INT i = 0; i < 16; i++)
		ASSERT_EQ(Out[(size_t)i], (SWORD)(128 * i));
	G.Resampler->SetDynamicPitch(66); // 0.001
	EXPECT_EQ(Reports.Total(), 3);
	EXPECT_EQ(G.Resampler->GetDynamicPitch(), 33u);
	G.Resampler->SetDynamicPitch(0x10000);
	EXPECT_EQ(Reports.Total(), 3);
}

TEST(SndResampler, PassThroughShortInputsAndFailures)
{
	// At step 4096 the input's frames and answer come back unchanged.
	{
		FResampleFixture F(44100, SndRamp(10, 3), 2);
		F.Source.Script = {{C_STREAM_SWITCHED, 17}};
		std::vector<SWORD> Out;
		INT Produced = 0;
		EXPECT_EQ(F.Block(64, Out, &Produced), C_STREAM_SWITCHED);
		EXPECT_EQ(Produced, 17);
		EXPECT_EQ(Out[32], 10 + 16 * 3);
		EXPECT_EQ(Out[33], -(10 + 16 * 3));
		EXPECT_EQ(Out[34], 0x5555);
	}
	// Not ready, short: the frames the 100 delivered carry, and 6.
	{
		const auto Sine = SndSine(1000.0, 32000, 20000.0);
		FResampleFixture F(32000, Sine);
		F.Source.Script = {{C_DATA_NOT_READY, 100}};
		std::vector<SWORD> Out;
		INT Produced = 0;
		EXPECT_EQ(F.Block(256, Out, &Produced), C_DATA_NOT_READY);
		const INT Supported = (INT)((100u * 4096) / 2972) - 1;
		EXPECT_EQ(Produced, Supported);
		const std::vector<SWORD> In = SourceFrames(Sine, 101);
		for (INT i = 0; i < Supported; i++)
			ASSERT_EQ(Out[(size_t)i], InterpolateFixed(In, (uint64_t)i * 2972)) << i;
		EXPECT_EQ(Out[(size_t)Supported], 0x5555);
		// Not ready with nothing: nothing, and 6.
		F.Source.Script.push_back({C_DATA_NOT_READY, 0});
		EXPECT_EQ(F.Block(256, Out, &Produced), C_DATA_NOT_READY);
		EXPECT_EQ(Produced, 0);
	}
	// A scratch that cannot be had: -1 with nothing produced, nothing
	// written and nothing asked; smaller blocks go on.
	{
		FResampleFixture F(44100, SndConstant(9));
		F.Resampler->SetDynamicPitch(128 * 0x10000);
		const INT Huge = 100000; // 12.8 million input frames
		std::vector<SWORD> Big((size_t)Huge, (SWORD)0x5555);
		SndRequest Request = {Huge, Big.data()};
		INT Produced = 5;
		CSndReportRecorder Reports;
		EXPECT_EQ(F.Resampler->GetData(Request, &Produced, nullptr), C_FAILED);
		EXPECT_EQ(Produced, 0);
		EXPECT_TRUE(F.Source.Asked.empty());
		EXPECT_EQ(Big[0], 0x5555);
		EXPECT_EQ(F.Resampler->ScratchCapacity(), 0);
		std::vector<SWORD> Out;
		EXPECT_EQ(F.Block(8, Out, &Produced), C_OK);
		EXPECT_EQ(Out[0], 9);
	}
	// Inputs and formats: one input, same kind, bits and channels.
	FResampleFixture F(22050, SndConstant(0));
	TTestSource Stereo({SND_KIND_PCM, 16, 2, 22050}, SndConstant(0)), Other({SND_KIND_PCM, 16, 1, 8000}, SndConstant(0));
	EXPECT_EQ(F.Resampler->AttachInput(&Other), -1);
	EXPECT_EQ(F.Resampler->DetachInput(1), 0);
	EXPECT_EQ(F.Resampler->ReplaceInput(&Stereo, 0), 0);
	EXPECT_EQ(F.Resampler->GetStep(), 2048u);
	EXPECT_EQ(F.Resampler->ReplaceInput(&Other, 0), 1);
	EXPECT_EQ(F.Resampler->GetStep(), (DWORD)(SND_fn_xDivFloat(8000, 44100) * 4096LL / 65536));
	TLinearResampler* Kept = F.Resampler;
	for (const SndFormat& Bad : std::vector<SndFormat>{{1, 8, 1, 44100}, {0, 16, 1, 44100}, {1, 16, 4, 44100}})
	{
		TLinearResampler* Out = Kept;
		EXPECT_EQ(TLinearResampler::Create(&Out, Bad), -1);
		EXPECT_EQ(Out, Kept);
	}
}
