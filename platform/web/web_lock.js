// One tab of a site plays at a time, and nothing is stored in the browser
// for it. Where the page has Web Locks (a secure context: https, or
// localhost) the browser itself keeps the lock. Elsewhere, or where the
// browser refuses the lock request (as it does where it blocks storage),
// the tabs ask each other on a BroadcastChannel. The lock and the channel
// are kept while the game runs and given up when it ends.
//
// Asking is only as sure as the channel is quick: where an answer takes
// longer than the wait (a machine too busy to run the tabs), two tabs can
// both begin. Each that plays says so, with the moment it began, and a tab
// that hears of one that began before it gives way at once: it ends its
// game and says why, as a tab refused at the start does.

mergeInto(LibraryManager.library, {
  $PelmoraLock: {
    NAME: 'pelmora-single-copy',
    ASK_MS: 250,
    REFUSED: 'Pelmora is already being played in another tab of this site. ' +
             'It plays here once that tab is closed and this page is loaded again.',
    // Gives the lock up; set while it is held.
    held: null,
    // Set once another tab is found to have begun first.
    lost: false,
    // Called once, when the lock is lost.
    onLost: null,

    // True when this page may play: no other tab of the site plays.
    take: async function() {
      if (navigator.locks) {
        try {
          return await PelmoraLock.byWebLock();
        } catch (e) {
          // Refused: the tabs can still ask each other.
        }
      }
      // No way to tell: let the player play.
      if (typeof BroadcastChannel !== 'function') return true;
      return PelmoraLock.byAsking();
    },

    give: function() {
      if (PelmoraLock.held) PelmoraLock.held();
      PelmoraLock.held = null;
    },

    // Waits up to WAIT_MS for the lock: the browser gives up a page's lock
    // a moment after the page goes, and a page reloaded would otherwise
    // find its own last lock still held.
    WAIT_MS: 1000,
    byWebLock: function() {
      const giveUp = new AbortController();
      const waiting = setTimeout(() => giveUp.abort(), PelmoraLock.WAIT_MS);
      return new Promise((resolve, reject) => {
        navigator.locks.request(PelmoraLock.NAME, {signal: giveUp.signal}, () => {
          clearTimeout(waiting);
          resolve(true);
          // Held until this promise settles.
          return new Promise(release => { PelmoraLock.held = release; });
        }).catch(e => {
          clearTimeout(waiting);
          // Another tab held it all the while; anything else is a refusal.
          if (e && e.name === 'AbortError') {
            resolve(false);
          } else {
            reject(e);
          }
        });
      });
    },

    // A starting tab asks with a number drawn at random and listens for
    // ASK_MS. A tab that plays answers that it plays; a tab still asking
    // answers with its own number, since a message reaches only the
    // channels open when it is sent: two tabs that start together each learn
    // of the other, whichever opened its channel first. The lowest number
    // plays; every other tab, and every tab that heard one play, gives way.
    byAsking: function() {
      const channel = new BroadcastChannel(PelmoraLock.NAME);
      const mine = Math.random();
      let lowest = mine, refused = false;
      channel.onmessage = event => {
        const said = event.data || {};
        if (said.playing) refused = true;
        if (typeof said.asking !== 'number') return;
        lowest = Math.min(lowest, said.asking);
        if (!said.answer) channel.postMessage({asking: mine, answer: true});
      };
      channel.postMessage({asking: mine});
      return new Promise(resolve => setTimeout(() => {
        if (refused || lowest < mine) {
          channel.close();
          resolve(false);
          return;
        }
        // Tabs compare the same two claims, so exactly one gives way.
        const began = performance.timeOrigin + performance.now();
        const claim = {playing: true, began, number: mine};
        const first = said => said.began < began || (said.began === began && said.number < mine);
        channel.onmessage = event => {
          const said = event.data || {};
          if (typeof said.asking === 'number') {
            channel.postMessage(claim);
          } else if (said.playing && first(said)) {
            PelmoraLock.give();
            PelmoraLock.lost = true;
            if (PelmoraLock.onLost) PelmoraLock.onLost();
          }
        };
        channel.postMessage(claim);
        PelmoraLock.held = () => channel.close();
        resolve(true);
      }, PelmoraLock.ASK_MS));
    },
  },
});
