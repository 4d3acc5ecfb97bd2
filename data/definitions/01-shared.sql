-- Rows shared by every screen: the definitions version, the editions and the
-- small buttons beside fields.

INSERT INTO DefVariables (varDefsVersion) VALUES ('2.71');

INSERT INTO Editions (ediCode, ediDescr) VALUES
  ('AUS', 'Australia'),
  ('CAN', 'Canada'),
  ('NZL', 'New Zealand'),
  ('UKG', 'United Kingdom'),
  ('USA', 'United States'),
  ('INT', 'International');

INSERT INTO ScreenButtons (btnId, btnWidth, btnCaption, btnFunction, btnImageKey, btnTooltip) VALUES
  ('C', 315, '', 'Colour', 'Colour', 'Choose a colour'),
  ('E', 315, '', 'EMail', 'EMail', 'Send an e-mail'),
  ('W', 315, '', 'WebPage', 'WebPage', 'Open the web page'),
  ('I', 315, '', 'InsertParameter', 'Insert', 'Insert a letter parameter'),
  ('N', 315, '', 'NewListValue', 'New', 'Add a new list value');
