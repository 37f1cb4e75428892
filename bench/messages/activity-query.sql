SELECT
    m.ROWID,
    m.date,
    m.is_from_me,
    COALESCE(MIN(cmj.chat_id), -m.ROWID),
    CASE WHEN m.text IS NULL THEN NULL ELSE length(m.text) END
FROM message AS m
LEFT JOIN chat_message_join AS cmj ON cmj.message_id = m.ROWID
WHERE (CASE
    WHEN ABS(m.date) > 1000000000000 THEN m.date / 1000000000.0
    ELSE m.date
END) >= ?
GROUP BY m.ROWID
ORDER BY m.date ASC