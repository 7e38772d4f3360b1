select e.rodcis, e.prijmeni, e.jmeno, e.titul, e.datumnar, e.typeldp,
       (select count(*) from p_errors x where x.soubor = e.soubor and x.rodcis = e.rodcis) as chyby
from p_eldp e
where e.soubor = :soubor
order by e.prijmeni, e.jmeno, e.id
