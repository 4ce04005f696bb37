// One tab of a site plays at a time: the page settles it before it fetches
// the game (web_start.js, which says how), and keeps the lock or the
// channel in window.pelmoraLock while the game runs. The game's part of the
// page sees it here: whether another tab turned out to have begun first,
// and giving it up when the game ends.

mergeInto(LibraryManager.library, {
  $PelmoraLock: {
    // True once another tab is found to have begun first.
    lost: function() {
      return Boolean(window.pelmoraLock && window.pelmoraLock.lost);
    },

    // Called once, when the lock is lost; null for none.
    onLost: function(callback) {
      if (window.pelmoraLock) window.pelmoraLock.onLost = callback;
    },

    give: function() {
      if (window.pelmoraLock) window.pelmoraLock.give();
    },
  },
});
