#pragma once
// The texts laid out, kept by what decides their layout: the captions of a
// template are laid out once for the life of the process. Inlined where the
// content streams draw texts (Content.cpp). Uses the layout of texts
// (TextLayout.h) and the text runs.
#include <forward_list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "report/ReportEngine.h"
#include "report/pdf/TextLayout.h"
#include "report/pdf/TextRuns.h"

namespace report::pdf {

// Laid-out texts by what decides their layout, for the life of the process
// (emptied when it grows large): the captions of a template come out the
// same on every page. A text is kept from the second time it is asked for:
// most of a boleto's data (the payer, the amounts, the numbers) is drawn
// once, and keeping it would only fill the cache, empty it sooner and drop
// what recurs with it. The texts asked for once are known by their hashes
// alone, in a small table where a newer one takes an older one's place.
class TTextCache {
 public:
  // Inlined where texts are drawn, asked for text after text.
  [[gnu::always_inline]] std::shared_ptr<const TTextOut> Get(const TTextKey& key, const TFontStyle& style) {
    bool keep = false;
    // Hashed once, for the map and for the texts seen once.
    const size_t hash = TTextKeyHash()(key);
    TShard& shard = ShardOf(hash);
    {
      std::lock_guard lock(shard.mutex);
      auto it = shard.map.find(THashedKey{&key, hash});
      if (it != shard.map.end()) return it->second;
      keep = shard.Seen(hash);
    }
    if (!keep) return LayOut(key, style, Scratch());
    std::shared_ptr<const TTextOut> out = LayOut(key, style);
    std::lock_guard lock(shard.mutex);
    shard.Keep(key, hash, out);
    return out;
  }

 private:
  // A key with its hash, pointing at the key kept in the shard (or, to look
  // one up, at the caller's).
  struct THashedKey {
    const TTextKey* key;
    size_t hash;
    bool operator==(const THashedKey& o) const { return hash == o.hash && *key == *o.key; }
  };
  struct THashOf {
    size_t operator()(const THashedKey& k) const { return k.hash; }
  };

  // The texts are kept in shards by their hash, each with its own lock, so
  // that the threads drawing the pages of a document side by side seldom
  // wait for one another.
  static constexpr size_t kShards = 16;
  static constexpr size_t kSeen = 4096 / kShards;
  static constexpr size_t kKept = 20000 / kShards;
  struct alignas(64) TShard {
    std::mutex mutex;
    std::forward_list<TTextKey> keys;
    std::unordered_map<THashedKey, std::shared_ptr<const TTextOut>, THashOf> map;
    std::vector<size_t> seen = std::vector<size_t>(kSeen, 0);

    // Notes a text asked for and not kept; true when it was asked for
    // before (as far as the table of texts seen once remembers). Under the
    // lock.
    bool Seen(size_t hash) {
      size_t& slot = seen[hash % kSeen];
      const bool before = slot == hash;
      slot = hash;
      return before;
    }
    // Keeps a text laid out. Under the lock.
    void Keep(const TTextKey& key, size_t hash, const std::shared_ptr<const TTextOut>& out) {
      if (map.size() > kKept) {
        map.clear();
        keys.clear();
      }
      const TTextKey& kept = keys.emplace_front(key);
      map.emplace(THashedKey{&kept, hash}, out);
    }
  };
  TShard& ShardOf(size_t hash) { return shards_[(hash >> 40) % kShards]; }

  // The text this thread lays out those asked for once into, while no one
  // holds the last it was given (a text is drawn before the next is asked
  // for): its runs and their blocks serve again.
  static std::shared_ptr<TTextOut> Scratch() {
    thread_local std::shared_ptr<TTextOut> text;
    if (!text || text.use_count() != 1) text = std::make_shared<TTextOut>();
    return text;
  }

  TShard shards_[kShards];
};

// Inlined where texts are drawn.
[[gnu::always_inline]] inline TTextCache& Texts() {
  static TTextCache cache;
  return cache;
}

}  // namespace report::pdf
