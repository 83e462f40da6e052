/*
 * Loads seed files into memory and runs a callback in a forked child, judging it by how the child
 * ends. The two parts are independent: a caller reads the inputs, then wraps the run of one input
 * in the callback. Because of the fork, nothing the callback changes in memory reaches the parent.
 */
#include "tests/support/FuzzCorpus.h"

#include "platform/ExitCodes.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <iterator>

// The build gives the corpus root of the source tree.
#ifndef QOR_FUZZ_CORPUS_DIR
#error "QOR_FUZZ_CORPUS_DIR must name tests/fuzz/corpus of the source tree"
#endif

std::filesystem::path FuzzCorpusFolder(const std::string& Seed)
{
	return std::filesystem::path(QOR_FUZZ_CORPUS_DIR) / Seed;
}

std::vector<FCorpusInput> ReadFuzzCorpus(const std::string& Seed)
{
	namespace fs = std::filesystem;
	std::vector<FCorpusInput> Inputs;
	std::error_code Ec;
	const fs::path Folder = FuzzCorpusFolder(Seed);
	if (!fs::is_directory(Folder, Ec))
		return Inputs;
	for (const fs::directory_entry& Entry : fs::directory_iterator(Folder, Ec))
	{
		if (!Entry.is_regular_file(Ec))
			continue;
		std::ifstream In(Entry.path(), std::ios::binary);
		FCorpusInput Input;
		Input.Name = Entry.path().filename().string();
		// In one read of the file's size (a copy through stream iterators
		// went byte by byte, most of a corpus replay's reading at -O0).
		const std::uintmax_t Size = Entry.file_size(Ec);
		Input.Bytes.resize(Ec ? 0 : (size_t)Size);
		In.read((char*)Input.Bytes.data(), (std::streamsize)Input.Bytes.size());
		// Trimmed to the bytes really read, so a short read leaves no tail of zeros.
		Input.Bytes.resize((size_t)In.gcount());
		Inputs.push_back(std::move(Input));
	}
	std::sort(Inputs.begin(), Inputs.end(), [](const FCorpusInput& A, const FCorpusInput& B) { return A.Name < B.Name; });
	return Inputs;
}

::testing::AssertionResult RunsInOrderInChild(const std::function<void()>& Run)
{
	pid_t Child = fork();
	if (Child < 0)
		return ::testing::AssertionFailure() << "fork failed";
	if (Child == 0)
	{
		int Null = open("/dev/null", O_WRONLY);
		if (Null >= 0)
			dup2(Null, 1);
		Run();
		// _exit runs no exit handlers and flushes no streams, hence the flush by hand. Returning
		// instead would let the child carry on with the parent's tests.
		fflush(stdout);
		_exit(0);
	}
	int Status = 0;
	for (int Waited = 0;; Waited++)
	{
		// WNOHANG answers 0 while the child still runs, so the loop sleeps 10 ms and asks again;
		// some 6000 rounds make the minute.
		pid_t Done = waitpid(Child, &Status, WNOHANG);
		if (Done == Child)
			break;
		if (Waited > 6000)
		{
			kill(Child, SIGKILL);
			// The killed child is still waited for, so that no zombie process stays behind.
			waitpid(Child, &Status, 0);
			return ::testing::AssertionFailure() << "hang";
		}
		usleep(10000);
	}
	if (WIFEXITED(Status) && (WEXITSTATUS(Status) == 0 || WEXITSTATUS(Status) == EXIT_CODE_FATAL_ERROR))
		return ::testing::AssertionSuccess();
	if (WIFSIGNALED(Status))
		return ::testing::AssertionFailure() << "signal " << WTERMSIG(Status);
	return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(Status);
}
