// The "文字頻度検索" dialog model and the count of a word in the records of the current set.
