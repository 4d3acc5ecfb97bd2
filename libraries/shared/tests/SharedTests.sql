-- Commands of the executor's tests, over the table Items of the test fixture.
-- @command ListItems
SELECT id, Name, kind FROM Items ORDER BY id

-- @command GetItemsOfKind
-- @param kind int
SELECT id, name FROM Items WHERE kind = ? ORDER BY id

-- @command AddItem
-- @param name text(50)
-- @param kind int
-- @param price money
-- @param active bool
-- @param added timestamp
INSERT INTO Items (name, kind, price, active, added) VALUES (?, ?, ?, ?, ?);

-- @command CountItems
SELECT COUNT(*) AS n FROM Items

-- @command ItemsBySubset
-- @param TypeId int
-- @param Subset int
SELECT id FROM Items WHERE kind = @TypeId AND id > @Subset ORDER BY id

-- @command ItemsAddedSince
-- @param since text(15)
SELECT name FROM Items WHERE added >= ? ORDER BY added

-- @command SetKind
-- @param kind int
-- @param fromKind int
UPDATE Items SET kind = ? WHERE kind = ?

-- @command AllItems
SELECT * FROM Items ORDER BY id
