// The browser's test build of the game: which allocation fails comes from
// the page's address, ?fail-allocation=object:N, entry:N or once:N, as the
// environment says it on the desktop (tests/e2e/no_memory.cpp).
Module['preRun'] = [function() {
  ENV['PELMORA_FAIL_ALLOCATION'] = new URLSearchParams(location.search).get('fail-allocation') || 'object:1';
}];
