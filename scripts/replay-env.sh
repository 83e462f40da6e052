# The seed and the local time the stored replays were recorded with, so
# that a replayed run repeats itself; sourced by scripts/run.sh and
# scripts/check-replay.sh (the launch tests' process runs pass the same).
QOR_REPLAY_SEED=20061
QOR_REPLAY_LOCAL_TIME="2006-06-01 12:00:00"
