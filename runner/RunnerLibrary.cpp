// Keeps the runner library non-empty while its parts land.
